// Long work on the page's thread cut into slices, with a turn for the
// browser between them, so that no task of the page's keeps the thread
// from answering for long. No DOM: node's tests use it as it is.

// How long one slice may run. The page must answer within 100 ms; a slice
// is a fifth of that, so that a slower or busier machine stays under it.
export const SLICE_MS = 20;

// When the slice now running began: at the end of the last turn, whoever
// took it, so that work in slices after other work in the same task
// counts that too (and a task that no turn began yields at once).
let sliceBegan = -Infinity;

// A turn for the browser: resolves in a task of its own. A message to
// itself, not a timer: a tab out of view runs timers once a second.
export function nextTurn() {
    return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
            channel.port1.close();
            sliceBegan = performance.now();
            resolve();
        };
        channel.port2.postMessage(null);
    });
}

// work(item, index) for each of items, in order, a turn between slices.
export async function inSlices(items, work) {
    for (let i = 0; i < items.length; i++) {
        work(items[i], i);
        if (performance.now() - sliceBegan >= SLICE_MS)
            await nextTurn();
    }
}
