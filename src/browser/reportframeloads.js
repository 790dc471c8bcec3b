// Reports each load of one of the top document's own frames (a frameset's frames, the top
// document's iframes; not the frames within them), as its element's load event in the top
// document, heard from this isolated world: nothing of the program runs in the frames' own
// documents, which may reload every second. A failed load reports as well. The report carries
// the program's secret, which the page cannot read from this isolated world.
(function (secret) {
    const log = console.log.bind(console);
    document.addEventListener("load", function (event) {
        const tag = event.target.tagName;
        if (tag === "FRAME" || tag === "IFRAME")
            log(secret + " frame-loaded");
    }, true);
})
