// Linked after emscripten's runtime (--post-js), inside the module, with
// fast_paths.js: two costs of the check that were the runtime's, not
// tavro-check's.
(() => {
    // Every path a call hands over is read from the module's memory with
    // a TextDecoder once it is longer than 16 bytes, and a decoder's call
    // costs more than reading a short name: a plain ASCII text up to 256
    // bytes of the module's memory is read here, every other the
    // runtime's way.
    const SHORT = 256;
    const decode = UTF8ArrayToString;
    UTF8ArrayToString = (heap, idx, maxBytesToRead) => {
        // A terminal's line is a plain array (TTY's output): the runtime's.
        if (!heap.subarray)
            return decode(heap, idx, maxBytesToRead);
        const limit = maxBytesToRead === undefined ? Infinity : idx + maxBytesToRead;
        let end = idx;
        while (end < limit && heap[end]) {
            if (heap[end] >= 0x80 || end - idx >= SHORT)
                return decode(heap, idx, maxBytesToRead);
            end++;
        }
        return String.fromCharCode.apply(null, heap.subarray(idx, end));
    };

    // A file written a buffer at a time past 1 MB grew by an eighth each
    // time, copied whole again each time: the report of a card of many
    // files is. It doubles instead.
    const expand = MEMFS.expandFileStorage;
    MEMFS.expandFileStorage = function (node, newCapacity) {
        const had = node.contents ? node.contents.length : 0;
        return expand.call(this, node, had >= newCapacity ? newCapacity : Math.max(newCapacity, had * 2));
    };
})();
