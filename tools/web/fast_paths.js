// Linked after emscripten's runtime (--post-js), inside the module: its
// file system normalizes a path again for each of its parts and resolves
// it again on every lookup, which made the check's lookups (one fstatat a
// file) cost more than the check itself; and it walks a path's parts
// joining and normalizing the path so far again at each. A path with no empty, "." or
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

    // A normal absolute path is walked part by part as the long way walks
    // it, without normalizing the path again at each part; one that meets
    // a symbolic link, or a lookup within one, goes the long way.
    const lookupPath = FS.lookupPath;
    FS.lookupPath = (path, opts = {}) => {
        if (typeof path !== "string" || path[0] !== "/" || !normal(path) || opts.recurse_count)
            return lookupPath(path, opts);
        const parts = path.split("/").filter((part) => part !== "");
        const followMount = opts.follow_mount === undefined || opts.follow_mount;
        let current = FS.root;
        let currentPath = "";
        for (let i = 0; i < parts.length; i++) {
            const last = i === parts.length - 1;
            if (last && opts.parent)
                break;
            current = FS.lookupNode(current, parts[i]);
            currentPath += "/" + parts[i];
            if (FS.isMountpoint(current) && (!last || followMount))
                current = current.mounted.root;
            if ((!last || opts.follow) && FS.isLink(current.mode))
                return lookupPath(path, opts);
        }
        return { path: currentPath || "/", node: current };
    };

    // Every node is found by its folder and name in a hash table of 4,096
    // chains: a card of 100,000 files made each lookup walk a chain of
    // 25. A larger table, the nodes so far put in it anew.
    const NAME_TABLE_SIZE = 1 << 17;
    const nodes = [];
    for (const first of FS.nameTable)
        for (let node = first; node; node = node.name_next)
            nodes.push(node);
    FS.nameTable = new Array(NAME_TABLE_SIZE);
    for (const node of nodes.reverse())
        FS.hashAddNode(node);
})();
