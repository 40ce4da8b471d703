// node inline_page.mjs SOURCE_DIR CHECK_JS SCREEN_JS OUT_HTML
// Makes the one-file page: page.html with page.css, the page's script
// (the Screen view's module, wasm inlined, card_layout.js,
// screen_view.js, page.js) and the worker (tavro-check's module, wasm
// inlined, card_layout.js, worker.js) put in their places, and a
// Content-Security-Policy that allows exactly those: the
// inline script and style by their SHA-256, WebAssembly, and workers made
// from blob: URLs; nothing may be fetched or sent.
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [sourceDir, checkJs, screenJs, out] = process.argv.slice(2);
if (!out) {
    console.error("usage: node inline_page.mjs SOURCE_DIR CHECK_JS SCREEN_JS OUT_HTML");
    process.exit(2);
}
const read = (path) => readFileSync(path, "utf8");
const own = (name) => read(join(sourceDir, name));
const template = own("page.html");
const style = own("page.css");
const script = [read(screenJs), own("card_layout.js"), own("screen_view.js"), own("page.js")].join("\n");
const worker = [read(checkJs), own("card_layout.js"), own("worker.js")].join("\n");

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
