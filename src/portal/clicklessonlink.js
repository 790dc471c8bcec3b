// Clicks in the lesson document (the first frame's) the first link whose whole text is
// `linkText`, or the element `offset` places from it in document order. With
// `respectPromptBox`, nothing is clicked when a div with the id "newmash" has "none" anywhere in
// its outer mark-up (taken as a hidden prompt box, though the word may stand in its text or in
// any attribute). Answers "clicked", "hidden", "none" or "error"; any failure ends it quietly.
(function (linkText, offset, respectPromptBox) {
    try {
        const all = window.frames[0].document.all;
        if (respectPromptBox) {
            const n = all.length;
            for (let i = 0; i < n; i++) {
                const e = all[i];
                if (e.tagName.toLowerCase() === "div" && e.id.toLowerCase() === "newmash" &&
                    e.outerHTML.indexOf("none") >= 0)
                    return "hidden";
            }
        }
        const m = all.length;
        for (let j = 0; j < m; j++) {
            const e = all[j];
            if (e.tagName.toLowerCase() === "a" && e.outerText.toLowerCase() === linkText) {
                all[j + offset].click();
                return "clicked";
            }
        }
        return "none";
    } catch (e) {
        return "error";
    }
})
