// One tick of continuous study in the lesson: the document of frame number `lessonFrame` (from 1;
// 0: this page). Whether each thing is there is judged from one reading of the body's outer
// mark-up (exact, case-sensitive), so a text in an attribute or a comment counts too. In order,
// the next-chapter link is pressed, the restart prompt answered by a click on the element just
// before its link in document order, and the continue link pressed; a press clicks the first
// link whose whole lower-cased text is the link text. The prompts are left alone while a div with
// the prompt box's id (case-insensitive) has "none" anywhere in its outer mark-up (taken as a
// hidden box, though the word may stand in its text or in any attribute). Answers each step:
// "absent", "pressed", "hidden", "nolink" or "failed"; and the titles of the page (the lesson)
// and of the lesson's document (the chapter) and the page's address, read just before the first
// press, only when something was pressed. A lesson that cannot be read answers {reading: "unreadable"}.
(function (texts, lessonFrame) {
    let lesson;
    let markup;
    try {
        lesson = lessonFrame === 0 ? document : window.frames[lessonFrame - 1].document;
        markup = lesson.body.outerHTML;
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
        if (markup.indexOf(marker) < 0)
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
