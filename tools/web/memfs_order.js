// Linked after emscripten's runtime (--post-js), in both of the page's
// modules: MEMFS keeps a folder's entries as the keys of a plain object,
// and a JavaScript object lists keys that look like whole numbers ("1",
// "123") first, in numeric order, whatever order they were made in. The
// console's FAT card lists a folder in the order its entries were made,
// and so does the page's card once each folder's entries are kept in a
// Map, which lists keys in insertion order; MEMFS still reads and writes
// them as properties (contents[name], delete, for-in, hasOwnProperty).
(() => {
    const mapOf = new WeakMap(); // each folder's Proxy, its Map
    function orderedEntries(from) {
        const entries = new Map();
        for (const name of Object.keys(from))
            entries.set(name, from[name]);
        const own = (name) => typeof name === "string" && entries.has(name);
        const proxy = new Proxy({}, {
            get: (target, name, receiver) => (own(name) ? entries.get(name) : Reflect.get(target, name, receiver)),
            set: (target, name, value) => {
                if (typeof name !== "string")
                    return Reflect.set(target, name, value);
                entries.set(name, value);
                return true;
            },
            has: (target, name) => own(name) || Reflect.has(target, name),
            deleteProperty: (target, name) => {
                entries.delete(name);
                return true;
            },
            ownKeys: () => [...entries.keys()],
            getOwnPropertyDescriptor: (target, name) =>
                own(name) ? { value: entries.get(name), writable: true, enumerable: true, configurable: true } : undefined,
        });
        mapOf.set(proxy, entries);
        return proxy;
    }

    // The folders made before this runs (the root and its mount points).
    function orderTree(node, seen) {
        if (!FS.isDir(node.mode) || seen.has(node) || !node.contents || node.mount !== FS.root.mount)
            return;
        seen.add(node);
        node.contents = orderedEntries(node.contents);
        for (const name of Object.keys(node.contents))
            orderTree(node.contents[name], seen);
    }

    const createNode = MEMFS.createNode;
    MEMFS.createNode = function (parent, name, mode, dev) {
        const node = createNode.call(this, parent, name, mode, dev);
        if (FS.isDir(node.mode))
            node.contents = orderedEntries(node.contents);
        return node;
    };
    if (FS.root)
        orderTree(FS.root, new Set());

    // A folder's names straight from its Map, in the same order: for-in
    // over the Proxy asked it twice for each name.
    const readdir = MEMFS.node_ops.readdir;
    const orderedReaddir = (node) => {
        const entries = mapOf.get(node.contents);
        return entries ? [".", "..", ...entries.keys()] : readdir(node);
    };
    MEMFS.node_ops.readdir = orderedReaddir;
    if (MEMFS.ops_table)
        MEMFS.ops_table.dir.node.readdir = orderedReaddir;
})();
