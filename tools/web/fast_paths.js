// Linked after emscripten's runtime (--post-js), inside the module: its
// file system normalizes a path again for each of its parts and resolves
// it again on every lookup, which made the check's lookups (one fstatat a
// file) cost more than the check itself. A path with no empty, "." or
// ".." part is already normal, and an absolute one already resolved:
// those are taken as they are, and every other path goes the long way.
(() => {
    const ODD_PART = /\/\/|(^|\/)\.\.?(\/|$)/;
    const normal = (path) => path !== "" && !ODD_PART.test(path);
    const normalize = PATH.normalize;
    PATH.normalize = (path) => (normal(path) ? path : normalize(path));
    // resolve gives no trailing "/" but for the root.
    const resolve = PATH_FS.resolve;
    PATH_FS.resolve = (...paths) => {
        const last = paths[paths.length - 1];
        if (typeof last !== "string" || last[0] !== "/" || !normal(last))
            return resolve(...paths);
        return last.length > 1 && last.endsWith("/") ? last.slice(0, -1) : last;
    };
})();
