// Whether the mark-up of the body of the first frame contains `marker` (case-sensitive). The
// search runs here so that only the answer leaves the page; any failure (no frame, a frame not
// loaded, a frame of another origin) answers false.
(function (marker) {
    try {
        return window.frames[0].document.body.outerHTML.indexOf(marker) >= 0;
    } catch (e) {
        return false;
    }
})
