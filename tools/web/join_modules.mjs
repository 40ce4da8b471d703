// The page's ES modules joined into the text of one classic script, for a
// <script> element that the page's policy allows by its hash (a module
// script could only import others by a URL, which the policy refuses).
// Node imports the same files as they are, for the tests.
//
// Each module becomes a function run once, after the modules it imports,
// whose result holds its exports; an import becomes a const taken from
// that result, so that a module's own names stay its own. Only the forms
// the page uses are taken, and anything else that imports or exports is
// refused:
//   import { a, b } from "./name.mjs";
//   export before a top-level function, async function, class or const
// (not let: an importer here gets the value once, not a live binding)
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const IMPORT = /^import\s*\{([^}]*)\}\s*from\s*"\.\/([\w-]+\.mjs)";[ \t]*$/gm;
const EXPORT = /^export\s+((?:async\s+)?function\*?|class|const)\s+([A-Za-z_$][\w$]*)/gm;
const NAME = /^[A-Za-z_$][\w$]*$/;

function refuse(file, why) {
    throw new Error(`${file}: ${why}`);
}

// A module's text as its function's body, with what it imports and exports.
function readModule(file, text) {
    const imports = [];
    let body = text.replace(IMPORT, (line, names, from) => {
        const list = names.split(",").map((n) => n.trim()).filter((n) => n !== "");
        for (const name of list)
            if (!NAME.test(name))
                refuse(file, `imports "${name}": only plain names are taken`);
        imports.push({ from, names: list });
        return "";
    });
    const exports = [];
    body = body.replace(EXPORT, (line, kind, name) => {
        exports.push(name);
        return `${kind} ${name}`;
    });
    const left = body.match(/^[ \t]*(import|export)\b.*$/m);
    if (left)
        refuse(file, `cannot join "${left[0].trim()}"`);
    return { imports, exports, body };
}

function variableOf(file) {
    return "page_module_" + file.replace(/\.mjs$/, "").replace(/\W/g, "_");
}

// The script of entry and everything it imports, each found in the first
// of dirs that holds it.
export function joinModules(entry, dirs) {
    const modules = new Map(); // file -> its reading, once it is read
    const order = [];
    const visiting = new Set();
    const visit = (file, by) => {
        if (modules.has(file))
            return modules.get(file);
        if (visiting.has(file))
            refuse(by, `imports ${file}, which imports it in turn`);
        const dir = dirs.find((d) => existsSync(join(d, file)));
        if (dir === undefined)
            refuse(by, `imports ${file}, which is in none of ${dirs.join(", ")}`);
        visiting.add(file);
        const module = readModule(file, readFileSync(join(dir, file), "utf8"));
        for (const { from, names } of module.imports) {
            const imported = visit(from, file);
            for (const name of names)
                if (!imported.exports.includes(name))
                    refuse(file, `imports ${name}, which ${from} does not export`);
        }
        visiting.delete(file);
        modules.set(file, module);
        order.push(file);
        return module;
    };
    visit(entry, entry);
    return order.map((file) => {
        const { imports, exports, body } = modules.get(file);
        const taken = imports.map(({ from, names }) => `const { ${names.join(", ")} } = ${variableOf(from)};\n`).join("");
        return `// ${file}\nconst ${variableOf(file)} = (() => {\n"use strict";\n${taken}${body}\n` +
            `return { ${exports.join(", ")} };\n})();\n`;
    }).join("\n");
}
