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
    return {settled: settled, frameCount: window.frames.length, frames: frames,
            proposals: signedInProposals(frames)};

    // Once signed in (no frame offers to sign in, and a frame holds the link or a link like it):
    // for the link not where the settings say, the frame that holds it, or else the first link of
    // a frame that can be read which names the courses as portals name them for a signed-in
    // user, by that name and its frame, and then, for a greeting that no frame shows, the first
    // of the usual greetings that one shows, as the sign-in looks for it after its submit.
    function signedInProposals(frames) {
        const proposals = [];
        function propose(key, proposed, reason) {
            if (proposed !== String(words[key]))
                proposals.push({key: key, current: String(words[key]), proposed: proposed,
                                reason: reason});
        }
        function readableDocuments() {
            const documents = [];
            for (let i = 0; i < frames.length; i++) {
                try {
                    documents.push({number: i + 1, document: window.frames[i].document});
                } catch (e) {
                }
            }
            return documents;
        }
        if (frames.some(function (frame) { return frame.offersSignIn; }))
            return proposals;
        const wanted = words.signedInFrame;
        const holding = frames.findIndex(function (frame) {
            return frame.holdsLink;
        });
        let signedIn = holding >= 0;
        if (signedIn && !(wanted === 0 || (frames[wanted - 1] && frames[wanted - 1].holdsLink)))
            propose("signedInFrame", String(holding + 1), "首页里有这个链接的框架");
        const names = ["我的课程", "学习课程", "进入学习", "在学课程"];
        for (const frame of signedIn ? [] : readableDocuments()) {
            const named = Array.from(frame.document.getElementsByTagName("a")).map(function (a) {
                return names.find(function (name) {
                    return a.innerText.indexOf(name) >= 0;
                });
            }).find(function (name) {
                return name !== undefined;
            });
            if (named === undefined)
                continue;
            propose("signedInLinkText", named, "已登录时首页上进入课程的链接");
            propose("signedInFrame", String(frame.number), "该链接所在的首页框架");
            signedIn = true;
            break;
        }
        // Where the settings' link is found they fit this portal, greeting and all: a greeting
        // may show only on the page after the sign-in, not on the home page.
        if (!signedIn || holding >= 0)
            return proposals;
        const texts = readableDocuments().map(function (frame) {
            return frame.document.body ? frame.document.body.outerText : "";
        });
        if (texts.some(function (text) { return textMatch(words.greetingText).isIn(text); }))
            return proposals;
        const greeting = ["欢迎您", "您好", "你好", "欢迎"].find(function (candidate) {
            return texts.some(function (text) { return text.indexOf(candidate) >= 0; });
        });
        if (greeting !== undefined)
            propose("greetingText", greeting, "已登录时首页上的问候语");
        return proposals;
    }
})
