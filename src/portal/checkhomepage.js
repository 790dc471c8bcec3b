// Reads the home page for the check of the portal and changes nothing: how many frames it has,
// and for each of the first `maxTexts`: its address, whether it can be read (a frame of another
// origin cannot), whether one of its links holds `words.signedInLinkText` (as the signed-in link
// is looked for, with `textMatch`), whether it shows a way to sign in (a link to the login page at
// `loginOrigin` and `loginPath`, or a password box), and the texts of its first `maxTexts` links.
// Addresses and texts are cut to `maxTextLength`. `settled` is false while the page or one of its
// frames is still loading.
(function (textMatch, words, loginOrigin, loginPath, maxTexts, maxTextLength) {
    const link = textMatch(words.signedInLinkText);
    function leadsToLogin(address) {
        try {
            const url = new URL(address);
            return url.origin === loginOrigin && url.pathname === loginPath;
        } catch (e) {
            return false;
        }
    }
    let settled = document.readyState === "complete";
    const elements = document.querySelectorAll("frame, iframe");
    const frames = [];
    const n = Math.min(window.frames.length, maxTexts);
    for (let i = 0; i < n; i++) {
        const frame = {address: "", readable: false, holdsLink: false, offersSignIn: false,
                       linkTexts: []};
        try {
            const d = window.frames[i].document;
            frame.address = window.frames[i].location.href;
            frame.readable = true;
            if (d.readyState !== "complete" || frame.address === "about:blank")
                settled = false;
            frame.offersSignIn = leadsToLogin(frame.address) ||
                                 d.querySelectorAll("input[type=password]").length > 0;
            const links = d.getElementsByTagName("a");
            const m = links.length;
            for (let j = 0; j < m; j++) {
                const text = links[j].innerText;
                if (link.isIn(text))
                    frame.holdsLink = true;
                if (leadsToLogin(links[j].href))
                    frame.offersSignIn = true;
                if (frame.linkTexts.length < maxTexts)
                    frame.linkTexts.push(text.slice(0, maxTextLength));
            }
        } catch (e) {
            if (i < elements.length)
                frame.address = elements[i].src;
        }
        frame.address = frame.address.slice(0, maxTextLength);
        frames.push(frame);
    }
    return {settled: settled, frameCount: window.frames.length, frames: frames};
})
