// screen_launch.mjs on a real check (check_output/warnings.json): what the
// Screen view says where tavro starts a file, by the check's verdict on
// the file's launcher. The browser test (test_page_screen_card.mjs) holds
// the same words on a card the page checks itself.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { describe, it } from "node:test";
import { readCheck } from "../../tools/web/report_reading.mjs";
import { launchWords } from "../../tools/web/screen_launch.mjs";

const check = readCheck(JSON.parse(readFileSync(new URL("check_output/warnings.json", import.meta.url), "utf8")));

describe("what the Screen view says tavro would start", () => {
    // [what, folder, command, name, the card holds the path asked for,
    //  starts, words the text holds]
    for (const [what, folder, command, name, held, starts, words] of [
        ["a launcher the check found on the card", "/mnt/sd/music", "/mnt/sd/apps/player.gpe", "song.ogg", false, true,
            ["would now start /mnt/sd/apps/player.gpe with “song.ogg”", "/mnt/sd/apps/player.gpe found on the card"]],
        ["a file that runs itself, there", "/mnt/sd/games", "./demo.gpe", "demo.gpe", true, true,
            ["/mnt/sd/games/demo.gpe is on the card", "Exec: ./demo.gpe demo.gpe"]],
        ["a relative launcher the folder lacks", "/mnt/sd/games", "./demo.gpe", "demo.gpe", false, false,
            ["nothing starts for “demo.gpe”: /mnt/sd/games/demo.gpe is not on the card"]],
        ["a file the check has no line for", "/mnt/sd/other", "./x.gpe", "x.gpe", true, true,
            ["the page cannot say whether ./x.gpe is there"]],
    ]) {
        it(what, () => {
            const said = launchWords(check, folder, command, name, () => held);
            assert.equal(said.starts, starts, said.text);
            for (const word of words)
                assert.ok(said.text.includes(word), `${said.text}\nlacks: ${word}`);
        });
    }

    it("with no check, says it cannot tell", () => {
        const said = launchWords(null, "/mnt/sd", "/mnt/sd/a.gpe", "b.x", () => true);
        assert.ok(said.starts);
        assert.match(said.text, /cannot say whether \/mnt\/sd\/a\.gpe is there/);
    });
});
