// node inline_page.mjs SOURCE_DIR MODULE_JS OUT_HTML
// Makes the one-file page: page.html with page.css, page.js and the
// worker (tavro-check's module, wasm inlined, then worker.js) put in its
// place, and a Content-Security-Policy that allows exactly those: the
// inline script and style by their SHA-256, WebAssembly, and workers made
// from blob: URLs; nothing may be fetched or sent.
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [sourceDir, moduleJs, out] = process.argv.slice(2);
if (!out) {
    console.error("usage: node inline_page.mjs SOURCE_DIR MODULE_JS OUT_HTML");
    process.exit(2);
}
const read = (path) => readFileSync(path, "utf8");
const template = read(join(sourceDir, "page.html"));
const style = read(join(sourceDir, "page.css"));
const script = read(join(sourceDir, "page.js"));
const worker = read(moduleJs) + "\n" + read(join(sourceDir, "worker.js"));

// Inside a <script> element nothing may look like its end or a comment's
// start; the parts are code, so refuse rather than escape.
for (const [name, text] of [["page.js", script], ["the worker", worker]]) {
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
