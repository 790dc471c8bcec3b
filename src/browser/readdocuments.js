// Reads the documents of `origin` from the top document, for a page whose documents of that
// origin run none of the program's scripts of their own (see BrowserPage::setOriginReadFromTop).
// It reports the top document and each frame's document of that origin as reportdocumentcomplete.js
// would (`describe` is describedocument.js), once each: as the top document completes, and after
// each load of a frame heard in a document it reads. A document of that origin framed in another
// origin's document is found at the next such load. Each report carries the program's secret,
// which the page cannot read from this isolated world. Applied again to a document it reads
// already, it reports only what it has not reported yet.
(function (secret, origin) {
    const log = console.log.bind(console);
    return function (describe) {
        // Kept on this world's view of the window, which the page cannot see.
        let reader = window.ombrixDocumentReader;
        if (!reader) {
            const reported = new WeakSet();
            const heard = new WeakSet();
            // By its address, as the engine matched it when it left out the program's scripts:
            // a frame's blank first document takes its parent's origin but is no document of it.
            const isOfOrigin = function (win) {
                try {
                    return win.location.protocol + "//" + win.location.host === origin;
                } catch (e) {
                    return false;
                }
            };
            const read = function (win) {
                if (isOfOrigin(win)) {
                    const doc = win.document;
                    if (!heard.has(doc)) {
                        heard.add(doc);
                        doc.addEventListener("load", function (event) {
                            const tag = event.target.tagName;
                            if (tag === "FRAME" || tag === "IFRAME")
                                reader.readAll();
                        }, true);
                    }
                    if (doc.readyState === "complete" && !reported.has(doc)) {
                        reported.add(doc);
                        log(secret + " document-complete " + JSON.stringify(describe(win)));
                    }
                }
                for (let index = 0; index < win.length; ++index)
                    read(win[index]);
            };
            reader = { readAll: function () { read(window); } };
            window.ombrixDocumentReader = reader;
        }
        if (document.readyState === "complete")
            reader.readAll();
        else
            window.addEventListener("load", reader.readAll, { once: true });
    };
})
