// Reports each document, frames included, once it has loaded: its address, whether it is the top
// document, and the origins of the documents it is framed in, nearest first. The report carries
// the program's secret, which the page cannot read from this isolated world, so no page can make
// one up.
(function (secret) {
    const log = console.log.bind(console);
    function report() {
        const framedIn = location.ancestorOrigins ? Array.from(location.ancestorOrigins) : [];
        log(secret + " document-complete " +
            JSON.stringify({ url: location.href, top: window.top === window, framedIn: framedIn }));
    }
    if (document.readyState === "complete")
        report();
    else
        window.addEventListener("load", report, { once: true });
})
