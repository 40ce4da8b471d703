// join_modules.mjs, which makes the page's ES modules one classic script:
// each module runs once, after what it imports, its own names stay its
// own, and what it cannot join faithfully it refuses. And the page's own
// modules join. Node alone; no browser.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import vm from "node:vm";
import { joinModules } from "../../tools/web/join_modules.mjs";

const WEB = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "tools", "web");
const dirs = [];
after(() => dirs.forEach((dir) => rmSync(dir, { recursive: true, force: true })));

// A folder of modules: name -> text.
function folderOf(modules) {
    const dir = mkdtempSync(join(tmpdir(), "tavro-join-"));
    dirs.push(dir);
    for (const [name, text] of Object.entries(modules))
        writeFileSync(join(dir, name), text);
    return dir;
}

describe("joining modules", () => {
    it("runs each once, after what it imports, and keeps its own names its own", () => {
        const dir = folderOf({
            "main.mjs": 'import { twice } from "./lib.mjs";\nimport { ran, shared } from "./log.mjs";\n' +
                "const secret = 100;\nran.push(\"main\");\nglobalThis.result = twice(shared) + secret;\n",
            "lib.mjs": 'import { ran } from "./log.mjs";\nconst secret = 2;\nran.push("lib");\n' +
                "export function twice(n) {\n    return n * secret;\n}\n",
            "log.mjs": "export const ran = [];\nexport const shared = 21;\nglobalThis.ran = ran;\n",
        });
        const context = vm.createContext({});
        vm.runInContext(joinModules("main.mjs", [dir]), context);
        assert.equal(context.result, 142);
        assert.deepEqual([...context.ran], ["lib", "main"]);
        assert.equal(vm.runInContext("typeof secret", context), "undefined");
    });

    it("finds a module in the first folder that holds it", () => {
        const built = folderOf({ "facts.mjs": "export const FACT = 'built';\n" });
        const sources = folderOf({ "main.mjs": 'import { FACT } from "./facts.mjs";\nglobalThis.fact = FACT;\n' });
        const context = vm.createContext({});
        vm.runInContext(joinModules("main.mjs", [sources, built]), context);
        assert.equal(context.fact, "built");
    });

    for (const [what, modules, why] of [
        ["a cycle", { "a.mjs": 'import { b } from "./b.mjs";\nexport const a = 1;\n', "b.mjs": 'import { a } from "./a.mjs";\nexport const b = 2;\n' },
            /imports a\.mjs, which imports it in turn/],
        ["a name not exported", { "a.mjs": 'import { c } from "./b.mjs";\n', "b.mjs": "export const b = 2;\n" },
            /imports c, which b\.mjs does not export/],
        ["a module that is nowhere", { "a.mjs": 'import { b } from "./b.mjs";\n' }, /imports b\.mjs, which is in none of/],
        ["a default export", { "a.mjs": "export default 1;\n" }, /cannot join "export default 1;"/],
        ["an exported let, whose changes an importer would miss", { "a.mjs": "export let a = 1;\n" }, /cannot join "export let a = 1;"/],
        ["a renamed import", { "a.mjs": 'import { b as c } from "./b.mjs";\n', "b.mjs": "export const b = 2;\n" },
            /imports "b as c"/],
        ["a default import", { "a.mjs": 'import b from "./b.mjs";\n', "b.mjs": "export const b = 2;\n" }, /cannot join "import b from/],
    ]) {
        it(`refuses ${what}`, () => assert.throws(() => joinModules("a.mjs", [folderOf(modules)]), why));
    }
});

describe("the page's modules", () => {
    // device_facts.mjs comes from the build; any facts do here.
    const facts = () => folderOf({ "device_facts.mjs": "export const DEVICE = {};\nexport const CHECK = {};\n" });
    for (const entry of ["page.mjs", "worker.mjs"]) {
        it(`${entry} and what it imports join into a script that parses`, () => {
            const script = joinModules(entry, [WEB, facts()]);
            assert.doesNotThrow(() => new vm.Script(script));
        });
    }
});
