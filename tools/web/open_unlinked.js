// Linked after emscripten's runtime (--post-js), in both of the page's
// modules: this emscripten's dup and dup2 open the descriptor's path
// again. tmpfile unlinks its file at once, so the dup2 that makes it
// standard output made a new, empty file of that name: what tavro-check
// caught of its own output (capture_stdout.cpp: "tavro prints: ...")
// went there and was lost, and the new files piled up in /tmp until
// tmpfile's next name, taken from the clock's millisecond, was among them
// and it failed ("cannot be read (File exists)"). A file of tmpfile's
// unlinked while open keeps its name until its last descriptor closes,
// so that dup and dup2 reach it.
(() => {
    const TMPFILE = /^\/tmp\/tmpfile_[^/]*$/;
    const kept = new Map(); // path: node, unlinked while open
    const isOpen = (node) => FS.streams.some((stream) => stream && stream.node === node);
    const nodeAt = (path) => {
        try {
            return FS.lookupPath(path).node;
        } catch (error) {
            return null;
        }
    };

    const unlink = FS.unlink;
    FS.unlink = (path) => {
        const node = TMPFILE.test(path) ? nodeAt(path) : null;
        if (node && FS.isFile(node.mode) && isOpen(node)) {
            kept.set(path, node);
            return;
        }
        unlink(path);
    };

    // (No destructuring in the loop: this emscripten's minifier drops it.)
    const close = FS.close;
    FS.close = (stream) => {
        close(stream);
        for (const path of [...kept.keys()]) {
            const node = kept.get(path);
            if (isOpen(node))
                continue;
            kept.delete(path);
            if (nodeAt(path) === node)
                unlink(path);
        }
    };
})();
