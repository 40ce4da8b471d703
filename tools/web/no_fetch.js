// Put before emscripten's runtime (--pre-js), inside each module: the
// wasm is inlined as a data: URL, which emscripten first tries to fetch
// and only then decodes itself. The page's policy refuses every fetch
// (connect-src 'none'), and the browser reports each refusal. Without a
// fetch of its own the module decodes the data: URL at once.
var fetch = undefined;
