// Reports each document, frames included, once it has loaded: its address, whether it is the top
// document, the origins of the documents it is framed in, nearest first, which frame it is, the
// address of the document whose navigation brought it (its referrer, as the engine set it; the
// page's own scripts cannot change what this isolated world reads), and whether the load failed:
// the engine's error page, or an HTTP error status where the engine tells it. The report carries
// the program's secret, which the page cannot read from this isolated world, so no page can make
// one up.
(function (secret) {
    const log = console.log.bind(console);
    // Which frame this is: its index among its parent's frames at each level, top first. A frame
    // may count and compare the frames of a parent of another origin, though not read it.
    function framePath() {
        const path = [];
        for (let frame = window; frame !== frame.top; frame = frame.parent) {
            const parent = frame.parent;
            let index = 0;
            while (index < parent.length && parent[index] !== frame)
                ++index;
            path.unshift(index);
        }
        return path;
    }
    function failed() {
        if (location.protocol === "chrome-error:")
            return true;
        const navigation = performance.getEntriesByType("navigation")[0];
        return navigation !== undefined && navigation.responseStatus >= 400;
    }
    function report() {
        const framedIn = location.ancestorOrigins ? Array.from(location.ancestorOrigins) : [];
        log(secret + " document-complete " +
            JSON.stringify({ url: location.href, top: window.top === window, framedIn: framedIn,
                             referrer: document.referrer, framePath: framePath(),
                             failed: failed() }));
    }
    if (document.readyState === "complete")
        report();
    else
        window.addEventListener("load", report, { once: true });
})
