// What a tick spares by not serialising: serialise the first frame's body and search it, timed
// inside the page. Answers the milliseconds it took.
(function (marker) {
    const start = performance.now();
    window.frames[0].document.body.outerHTML.indexOf(marker);
    return performance.now() - start;
})
