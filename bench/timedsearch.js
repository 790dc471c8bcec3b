// A lesson tick's reading, timed inside the page: serialise the first frame's body and search it.
// Answers the milliseconds it took.
(function (marker) {
    const start = performance.now();
    window.frames[0].document.body.outerHTML.indexOf(marker);
    return performance.now() - start;
})
