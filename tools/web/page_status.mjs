// The page's word on what it is doing: the status line and the progress
// bar above the report.

export const byId = (id) => document.getElementById(id);

export function say(text) {
    byId("status").textContent = text;
}

// A bar of done out of total, or one that only says it works where total
// is not given.
export function showProgress(label, done, total) {
    byId("progress-area").hidden = false;
    byId("progress-label").textContent = label;
    const bar = byId("progress");
    if (total) {
        bar.max = total;
        bar.value = done;
    } else {
        bar.removeAttribute("value");
    }
}

export function hideProgress() {
    byId("progress-area").hidden = true;
}
