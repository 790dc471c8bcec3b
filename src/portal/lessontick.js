// One tick of continuous study in the lesson: the document of frame number `lessonFrame` (from 1;
// 0: this page). First it reads which of the three texts the lesson body's outer mark-up holds
// (exact, case-sensitive: a text in an attribute or a comment counts too). Then, in order, the
// next-chapter link is pressed, the restart prompt answered by a click on the element just before
// its link in document order, and the continue link pressed, each only when its text is there; a
// press clicks the first link whose whole lower-cased text is the link text. The prompts are left
// alone while a div with the prompt box's id (case-insensitive) has "none" anywhere in its outer
// mark-up (taken as a hidden box, though the word may stand in its text or in any attribute).
// Answers each step: "absent", "pressed", "hidden", "nolink" or "failed"; and the titles of the
// page (the lesson) and of the lesson's document (the chapter) and the page's address, read just
// before the first press, only when something was pressed. A lesson that cannot be read answers
// {reading: "unreadable"}. A run that starts after `notAfter` (ms since the epoch) has been given
// up by its caller, behind a page that was busy: it does nothing and answers {reading: "late"},
// so that runs queued meanwhile do not press one after another.
(function (texts, lessonFrame, notAfter) {
    if (Date.now() > notAfter)
        return {reading: "late"};

    // A text made only of characters beyond ASCII, the no-break space aside, never meets the
    // mark-up's own syntax (all ASCII) nor an escape (&amp; &lt; &gt; &quot; &nbsp;): in the
    // mark-up it can only stand, as it is, within one run of adjacent text nodes, one name or
    // value of an attribute, one element's name, or the data of one comment or processing
    // instruction, template contents included. Those are searched where they stand, which spares
    // serialising the whole body; any other text is searched in the body serialised once.
    function isPlain(text) {
        return text.length > 0 && !/[\u0000-\u007f\u00a0]/.test(text);
    }

    // Adds to `found` those of the plain `markers` that the serialisation of `root` would hold.
    function findPlain(root, markers, found) {
        function allFound() {
            return markers.every(marker => found.has(marker));
        }
        // Answers whether all are found now.
        function see(text) {
            for (const marker of markers) {
                if (!found.has(marker) && text.indexOf(marker) >= 0)
                    found.add(marker);
            }
            return allFound();
        }
        const doc = root.ownerDocument;
        const text = root.textContent;
        if (markers.some(marker => text.indexOf(marker) >= 0)) {
            const texts = doc.createTreeWalker(
                root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_CDATA_SECTION);
            let run = "";
            let last = null;
            for (let node = texts.nextNode(); node; node = texts.nextNode()) {
                const joins = last !== null && node.nodeType === Node.TEXT_NODE &&
                              node.previousSibling === last;
                run = joins ? run + node.data : node.data;
                last = node.nodeType === Node.TEXT_NODE ? node : null;
                if (see(run))
                    return;
            }
        }
        const nodes = doc.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT |
                                                     NodeFilter.SHOW_PROCESSING_INSTRUCTION);
        for (let node = nodes.currentNode; node; node = nodes.nextNode()) {
            if (node.nodeType === Node.COMMENT_NODE) {
                if (see(node.data))
                    return;
                continue;
            }
            if (node.nodeType === Node.PROCESSING_INSTRUCTION_NODE) {
                if (see(node.target) || see(node.data))
                    return;
                continue;
            }
            if (node.nodeType !== Node.ELEMENT_NODE)
                continue;
            if (see(node.tagName))
                return;
            if (node.hasAttributes()) {
                const attributes = node.attributes;
                for (let i = 0; i < attributes.length; i++) {
                    if (see(attributes[i].name) || see(attributes[i].value))
                        return;
                }
            }
            if (node.localName === "template" && node.content) {
                findPlain(node.content, markers, found);
                if (allFound())
                    return;
            }
        }
    }

    // Which of `markers` the outer mark-up of `body` holds.
    function markersIn(body, markers) {
        const found = new Set();
        const plain = markers.filter(isPlain);
        if (plain.length > 0)
            findPlain(body, plain, found);
        const others = markers.filter(marker => !isPlain(marker));
        if (others.length > 0) {
            const markup = body.outerHTML;
            for (const marker of others) {
                if (markup.indexOf(marker) >= 0)
                    found.add(marker);
            }
        }
        return found;
    }

    let lesson;
    let shown;
    try {
        lesson = lessonFrame === 0 ? document : window.frames[lessonFrame - 1].document;
        shown = markersIn(lesson.body,
                          [texts.nextChapter, texts.restartPrompt, texts.continuePrompt]);
    } catch (e) {
        return {reading: "unreadable"};
    }
    const all = lesson.all;
    const promptBoxId = texts.promptBoxId.toLowerCase();
    let titles = null;

    function readTitles() {
        const read = {lesson: "", chapter: "", address: window.location.href};
        try {
            read.lesson = document.title;
        } catch (e) {
        }
        try {
            read.chapter = lesson.title;
        } catch (e) {
        }
        return read;
    }

    function promptBoxHidden() {
        const n = all.length;
        for (let i = 0; i < n; i++) {
            const e = all[i];
            if (e.tagName.toLowerCase() === "div" && e.id.toLowerCase() === promptBoxId &&
                e.outerHTML.indexOf("none") >= 0)
                return true;
        }
        return false;
    }

    function press(marker, linkText, offset, respectPromptBox) {
        if (!shown.has(marker))
            return "absent";
        try {
            if (respectPromptBox && promptBoxHidden())
                return "hidden";
            const n = all.length;
            for (let i = 0; i < n; i++) {
                const e = all[i];
                if (e.tagName.toLowerCase() === "a" && e.outerText.toLowerCase() === linkText) {
                    const target = all[i + offset];
                    if (!target)
                        return "failed";
                    const before = titles || readTitles();
                    target.click();
                    titles = before;
                    return "pressed";
                }
            }
            return "nolink";
        } catch (e) {
            return "failed";
        }
    }

    const answer = {reading: "read"};
    answer.nextChapter = press(texts.nextChapter, texts.nextChapter, 0, false);
    answer.restartPrompt = press(texts.restartPrompt, texts.restartPrompt, -1, true);
    answer.continuePrompt = press(texts.continuePrompt, texts.continueLink, 0, true);
    if (titles) {
        answer.lesson = titles.lesson;
        answer.chapter = titles.chapter;
        answer.address = titles.address;
    }
    return answer;
})
