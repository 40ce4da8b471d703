// The question of where tavro starts, where it is on the card more than
// once: a radio button a folder, the one nearest the card's top first,
// chosen and focused (arrows move the choice, Tab reaches the Check
// button). tavro-check's command line names them in the same order.
import { consolePath } from "./card_layout.mjs";
import { DEVICE } from "./device_facts.mjs";
import { byId, hideProgress, say } from "./page_status.mjs";

// Nearest the top first (an old copy kept in a backup folder lies
// deeper), then in the byte order of the paths.
export function startOrder(candidates) {
    const depth = (path) => (path === "" ? 0 : path.split("/").length);
    const bytes = (path) => new TextEncoder().encode(path);
    const byBytes = (a, b) => {
        const x = bytes(a), y = bytes(b);
        for (let i = 0; i < Math.min(x.length, y.length); i++)
            if (x[i] !== y[i])
                return x[i] - y[i];
        return x.length - y.length;
    };
    return [...candidates].sort((a, b) => depth(a) - depth(b) || byBytes(a, b));
}

export function offerStarts(candidates) {
    const box = byId("start-choices");
    box.textContent = "";
    startOrder(candidates).forEach((path, i) => {
        const id = "start-" + i;
        const input = document.createElement("input");
        Object.assign(input, { type: "radio", name: "start", id, value: path, checked: i === 0 });
        const label = document.createElement("label");
        label.htmlFor = id;
        label.textContent = consolePath(DEVICE.cardRoot, path);
        const row = document.createElement("div");
        row.append(input, " ", label);
        box.append(row);
    });
    byId("starts").hidden = false;
    hideProgress();
    say("tavro is in " + candidates.length + " folders of this card: choose the one the menu starts, then Check.");
    box.querySelector("input").focus();
}

// The folder chosen, by its path on the card, or null.
export function chosenStart() {
    const picked = document.querySelector("input[name=start]:checked");
    return picked ? picked.value : null;
}

export function hideStarts() {
    byId("starts").hidden = true;
}
