// The mark-up of the body of the first frame; the empty string on any failure (no frame, a frame
// not loaded, a frame of another origin).
(function () {
    try {
        return window.frames[0].document.body.outerHTML;
    } catch (e) {
        return "";
    }
})
