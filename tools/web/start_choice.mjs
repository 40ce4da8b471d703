// The question of where tavro starts, where it is on the card more than
// once: a radio button a folder, the first one chosen and focused (arrows
// move the choice, Tab reaches the Check button).
import { consolePath } from "./card_layout.mjs";
import { DEVICE } from "./device_facts.mjs";
import { byId, hideProgress, say } from "./page_status.mjs";

export function offerStarts(candidates) {
    const box = byId("start-choices");
    box.textContent = "";
    candidates.forEach((path, i) => {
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
