// One tick of continuous study in the lesson: the document of frame number `words.lessonFrame`
// (from 1; 0: this page), with the portal's words as `words` holds them by name. First it reads
// the lesson body's outer mark-up, in which each of the three texts is looked for (a text in an
// attribute or a comment counts too). Then, in order, the next-chapter
// link is pressed, the restart prompt answered by a click on the element just before its link in
// document order, and the continue link pressed, each only when its text is there; a press clicks
// the first link whose whole text is the link text. Texts and the prompt box's id are matched as
// `textMatch` matches them. The prompts are left alone while a div with the prompt box's id has
// "none" (exact) anywhere in its outer mark-up (taken as a hidden box, though the word may stand
// in its text or in any attribute). A portal whose next-chapter or continue control is named
// (`words.nextChapterControl`, `words.continueControl`) has it found, as `elementFinder` finds a
// control, in the document of frame number `words.controlFrame`, which may be another than the
// lesson's: there it is pressed while it is shown, in place of that step's text and link, and
// whatever the prompt box says.
// Answers each step: "absent", "pressed", "hidden", "nolink", "failed" or "waiting"; and the titles of the
// page (the lesson) and of the lesson's document (the chapter) and the page's address, read just
// before the first press, only when something was pressed. A lesson that cannot be read answers
// {reading: "unreadable"}. A run that starts after `notAfter` (ms since the epoch) has been given
// up by its caller, behind a page that was busy: it does nothing and answers {reading: "late"},
// so that runs queued meanwhile do not press one after another. A lesson document, or the
// controls' document, pressed less than `holdMs` ago is left alone, answering {reading: "held"}:
// the document its press asked for is on its way, and a second press would ask for it again. The
// controls' document is held as well because it may stay while the lesson's frame is replaced,
// and the new frame's first, empty document is not yet the chapter asked for. With
// `holdNextChapter` the next-chapter control is not pressed: where it is there, that step answers
// "waiting".
(function (textMatch, pageElements, elementFinder, words, notAfter, holdMs, holdNextChapter) {
    if (Date.now() > notAfter)
        return {reading: "late"};
    function documentOf(frame) {
        return frame === 0 ? document : window.frames[frame - 1].document;
    }
    // Kept on this world's view of a document, which the page cannot see.
    function pressedMomentsAgo(pressed) {
        return Date.now() - (pressed.lastPressedAt || 0) < holdMs;
    }
    function isSet(control) {
        return String(control).trim() !== "";
    }
    // Looked for only when a control is named; null when its frame cannot be read, which fails
    // the steps that look there.
    let controls = null;
    if (isSet(words.nextChapterControl) || isSet(words.continueControl)) {
        try {
            controls = documentOf(words.controlFrame);
        } catch (e) {
        }
    }
    // Serialising the body once is the cheapest exact reading of its mark-up: a walk of its nodes
    // in script, which could look for a text beyond ASCII where the mark-up holds it, costs the
    // engine several times more.
    let lesson;
    let markup;
    try {
        lesson = documentOf(words.lessonFrame);
        if (pressedMomentsAgo(lesson) || (controls && pressedMomentsAgo(controls)))
            return {reading: "held"};
        markup = lesson.body.outerHTML;
    } catch (e) {
        return {reading: "unreadable"};
    }
    const promptBoxId = textMatch(words.promptBoxId);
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

    // The lesson's links and boxes are looked up by their tags, not by a walk of every element
    // of a long chapter at each tick.
    function promptBoxHidden() {
        const boxes = lesson.getElementsByTagName("div");
        const n = boxes.length;
        for (let i = 0; i < n; i++) {
            const e = boxes[i];
            if (promptBoxId.isWhole(e.id) && e.outerHTML.indexOf("none") >= 0)
                return true;
        }
        return false;
    }

    // The element just before `e` in document order: the last element inside the one before it,
    // or its parent when it comes first.
    function elementBefore(e) {
        let previous = e.previousElementSibling;
        if (!previous)
            return e.parentElement;
        while (previous.lastElementChild)
            previous = previous.lastElementChild;
        return previous;
    }

    // A press held back leaves the control found as it is.
    function pressed(target, held) {
        if (held)
            return "waiting";
        const before = titles || readTitles();
        lesson.lastPressedAt = Date.now();
        if (controls)
            controls.lastPressedAt = lesson.lastPressedAt;
        target.click();
        titles = before;
        return "pressed";
    }

    function pressControl(control, held) {
        if (!controls)
            return "failed";
        try {
            const found = elementFinder(pageElements, control, null, controls).found;
            return found ? pressed(found, held) : "absent";
        } catch (e) {
            return "failed";
        }
    }

    function press(marker, linkText, pressBefore, respectPromptBox, held) {
        if (!textMatch(marker).isIn(markup))
            return "absent";
        const link = textMatch(linkText);
        try {
            if (respectPromptBox && promptBoxHidden())
                return "hidden";
            const links = lesson.getElementsByTagName("a");
            const n = links.length;
            for (let i = 0; i < n; i++) {
                const e = links[i];
                if (link.isWhole(e.outerText)) {
                    const target = pressBefore ? elementBefore(e) : e;
                    if (!target)
                        return "failed";
                    return pressed(target, held);
                }
            }
            return "nolink";
        } catch (e) {
            return "failed";
        }
    }

    const answer = {reading: "read"};
    answer.nextChapter = isSet(words.nextChapterControl)
        ? pressControl(words.nextChapterControl, holdNextChapter)
        : press(words.nextChapterText, words.nextChapterText, false, false, holdNextChapter);
    answer.restartPrompt =
        press(words.restartPromptText, words.restartPromptText, true, true, false);
    answer.continuePrompt = isSet(words.continueControl)
        ? pressControl(words.continueControl, false)
        : press(words.continuePromptText, words.continueLinkText, false, true, false);
    if (titles) {
        answer.lesson = titles.lesson;
        answer.chapter = titles.chapter;
        answer.address = titles.address;
    }
    return answer;
})
