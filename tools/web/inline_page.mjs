// node inline_page.mjs OUT_HTML CHECK_JS SCREEN_JS DIR...
// Makes the one-file page: page.html with page.css, the page's script
// (the Screen view's module, wasm inlined, then page.mjs and the modules
// it imports) and the worker (tavro-check's module, wasm inlined, then
// worker.mjs and the modules it imports) put in their places, and a
// Content-Security-Policy that allows exactly those: the inline script
// and style by their SHA-256, WebAssembly, and workers made from blob:
// URLs; nothing may be fetched or sent. The modules are joined by
// join_modules.mjs, each found in the first DIR that holds it (the
// sources, then the build's device_facts.mjs); page.html and page.css are
// the first DIR's.
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { joinModules } from "./join_modules.mjs";

const [out, checkJs, screenJs, ...dirs] = process.argv.slice(2);
if (dirs.length === 0) {
    console.error("usage: node inline_page.mjs OUT_HTML CHECK_JS SCREEN_JS DIR...");
    process.exit(2);
}
const read = (path) => readFileSync(path, "utf8");
const template = read(join(dirs[0], "page.html"));
const style = read(join(dirs[0], "page.css"));
let script, worker;
try {
    script = [read(screenJs), joinModules("page.mjs", dirs)].join("\n");
    worker = [read(checkJs), joinModules("worker.mjs", dirs)].join("\n");
} catch (error) {
    console.error(`inline_page: ${error.message}`);
    process.exit(1);
}

// Inside a <script> element nothing may look like its end or a comment's
// start; the parts are code, so refuse rather than escape.
for (const [name, text] of [["the page's script", script], ["the worker", worker]]) {
    if (/<\/script|<!--|<script/i.test(text)) {
        console.error(`inline_page: ${name} holds a </script, <script or <!-- that would break the page`);
        process.exit(1);
    }
}
if (/<\/style/i.test(style)) {
    console.error("inline_page: page.css holds a </style");
    process.exit(1);
}

const hash = (text) => "'sha256-" + createHash("sha256").update(text, "utf8").digest("base64") + "'";
const csp = [
    "default-src 'none'",
    `script-src ${hash(script)} 'wasm-unsafe-eval'`,
    `style-src ${hash(style)}`,
    "worker-src blob:",
    "connect-src 'none'",
    "img-src 'none'",
    "font-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
].join("; ");

const parts = { CSP: csp, STYLE: style, SCRIPT: script, WORKER: worker };
for (const name of Object.keys(parts)) {
    if (template.split("@" + name + "@").length !== 2) {
        console.error(`inline_page: page.html must hold @${name}@ once`);
        process.exit(1);
    }
}
// One pass over the template, so that no inserted text is searched again.
const page = template.replace(/@(CSP|STYLE|SCRIPT|WORKER)@/g, (marker, name) => parts[name]);
writeFileSync(out, page);
