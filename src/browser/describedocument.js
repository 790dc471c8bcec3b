// What the program is told of a document that has loaded, the one in the window `win`: its
// address, whether it is the top document, the origins of the documents it is framed in, nearest
// first, which frame it is, the address of the document whose navigation brought it (its
// referrer, as the engine set it; the page's own scripts cannot change what an isolated world
// reads), and whether the load failed: the engine's error page, or an HTTP error status where the
// engine tells it.
(function (win) {
    // Which frame this is: its index among its parent's frames at each level, top first. A frame
    // may count and compare the frames of a parent of another origin, though not read it.
    function framePath() {
        const path = [];
        for (let frame = win; frame !== frame.top; frame = frame.parent) {
            const parent = frame.parent;
            let index = 0;
            while (index < parent.length && parent[index] !== frame)
                ++index;
            path.unshift(index);
        }
        return path;
    }
    function failed() {
        if (win.location.protocol === "chrome-error:")
            return true;
        const navigation = win.performance.getEntriesByType("navigation")[0];
        return navigation !== undefined && navigation.responseStatus >= 400;
    }
    const framedIn = win.location.ancestorOrigins ? Array.from(win.location.ancestorOrigins) : [];
    return { url: win.location.href, top: win.top === win, framedIn: framedIn,
             referrer: win.document.referrer, framePath: framePath(), failed: failed() };
})
