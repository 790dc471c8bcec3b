// How the load of the frame at `path` stands, seen from the top document: "absent" when the page
// has no such frame, "loading" until its document is complete, "failed" for a document that
// cannot be read from here (the engine's error page, another origin) or came with an HTTP error
// status where the engine tells it, and "loaded" otherwise. `path` is the frame's index among
// its parent's frames at each level, top first.
(function (path) {
    let frame = window;
    for (const index of path) {
        if (index >= frame.length)
            return "absent";
        frame = frame[index];
    }
    try {
        if (frame.location.href === "about:blank" || frame.document.readyState !== "complete")
            return "loading";
        const navigation = frame.performance.getEntriesByType("navigation")[0];
        return navigation !== undefined && navigation.responseStatus >= 400 ? "failed" : "loaded";
    } catch (e) {
        return "failed";
    }
})
