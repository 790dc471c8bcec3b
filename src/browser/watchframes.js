// Watches the top document with one of the program's checks (`check`: a function of no arguments
// that gives plain data). The check runs once the document has loaded and after each load of one
// of its own frames (a frameset's frames, the top document's iframes; not the frames within them),
// heard as the frame element's load event from this isolated world: nothing of the program runs
// in the frames' own documents, which may reload every second. The program is told the answer
// only when it differs from the last one told for this document, so a frame that reloads every
// second costs no message while the answer stays. Applied again to a document it already watches,
// it takes the new check and tells its answer at once. Each report carries the program's secret,
// which the page cannot read from this isolated world.
(function (secret) {
    const log = console.log.bind(console);
    return function (check) {
        // Kept on this world's view of the window, which the page cannot see.
        let watch = window.ombrixFrameWatch;
        if (!watch) {
            watch = {
                look: function () {
                    let answer;
                    try {
                        answer = JSON.stringify([watch.check()]);
                    } catch (e) {
                        answer = "[null]";
                    }
                    if (answer === watch.told)
                        return;
                    watch.told = answer;
                    log(secret + " watch " + answer);
                }
            };
            window.ombrixFrameWatch = watch;
            document.addEventListener("load", function (event) {
                const tag = event.target.tagName;
                if (tag === "FRAME" || tag === "IFRAME")
                    watch.look();
            }, true);
            window.addEventListener("load", watch.look);
        }
        watch.check = check;
        watch.told = undefined;
        if (document.readyState === "complete")
            watch.look();
    };
})
