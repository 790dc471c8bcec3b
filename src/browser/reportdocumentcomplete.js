// Reports each document, frames included, once it has loaded: its address, whether it is the top
// document, the origins of the documents it is framed in, nearest first, where it lies among its
// parents' frames (an index in each parent's frames, from the top), and whether the load failed:
// the engine's error page, or an HTTP error status where the engine tells it. The report carries
// the program's secret, which the page cannot read from this isolated world, so no page can make
// one up.
(function (secret) {
    const log = console.log.bind(console);
    // A parent of another origin still lists its frames, so the path is known in any frame.
    function framePath() {
        const path = [];
        for (let w = window; w !== w.parent; w = w.parent) {
            const siblings = w.parent.frames;
            let index = -1;
            for (let i = 0; i < siblings.length; i++) {
                if (siblings[i] === w)
                    index = i;
            }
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
                             framePath: framePath(), failed: failed() }));
    }
    if (document.readyState === "complete")
        report();
    else
        window.addEventListener("load", report, { once: true });
})
