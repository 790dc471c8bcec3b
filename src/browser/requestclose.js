// The engine ignores window.close() for most top-level pages (any with history); this makes the
// call heard whatever the history holds. It runs in the page's own world, where the page's call
// lands, and only tells the top document's isolated world, which alone can report to the program.
// A frame of the same origin reaches it through top.close(); no other origin can.
(function () {
    const dispatch = EventTarget.prototype.dispatchEvent;
    const target = window;
    window.close = function () {
        dispatch.call(target, new Event("ombrix-close-request"));
    };
})
