// Whether a link of the home page's frame number `words.signedInFrame` (from 1; 0: any of its
// frames) holds the study-courses text, `words.signedInLinkText` (as `textMatch` finds it), the
// portal's sign that the user is signed in. A
// frame that cannot be read (too few frames, a frame not loaded, a frame of another origin) holds
// no such link.
(function (textMatch, words) {
    const link = textMatch(words.signedInLinkText);
    const frame = words.signedInFrame;
    function holdsLink(frameWindow) {
        try {
            const links = frameWindow.document.getElementsByTagName("a");
            const n = links.length;
            for (let i = 0; i < n; i++) {
                if (link.isIn(links[i].innerText))
                    return true;
            }
            return false;
        } catch (e) {
            return false;
        }
    }
    if (frame > 0)
        return holdsLink(window.frames[frame - 1]);
    const count = window.frames.length;
    for (let i = 0; i < count; i++) {
        if (holdsLink(window.frames[i]))
            return true;
    }
    return false;
})
