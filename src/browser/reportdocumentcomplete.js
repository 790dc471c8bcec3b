// Reports each document, frames included, once it has loaded, as `describe` (describedocument.js)
// tells it. The report carries the program's secret, which the page cannot read from this
// isolated world, so no page can make one up.
(function (secret) {
    const log = console.log.bind(console);
    return function (describe) {
        function report() {
            log(secret + " document-complete " + JSON.stringify(describe(window)));
        }
        if (document.readyState === "complete")
            report();
        else
            window.addEventListener("load", report, { once: true });
    };
})
