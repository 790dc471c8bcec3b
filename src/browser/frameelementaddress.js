// The address that the element of the frame at `path` was given: its src, resolved against the
// document holding it. `path` is the frame's index among its parent's frames at each level, top
// first. The documents holding the frames along the way must be readable from here; the frame's
// own need not be. Empty when an element is not found (a frame in a shadow tree, a document of
// another origin on the way) or has no address.
(function (path) {
    try {
        let holder = window;
        let element = null;
        for (const index of path) {
            const frame = holder.frames[index];
            element = Array.from(holder.document.querySelectorAll("iframe, frame"))
                          .find(candidate => candidate.contentWindow === frame);
            if (!element)
                return "";
            holder = frame;
        }
        return element ? element.src : "";
    } catch (e) {
        return "";
    }
})
