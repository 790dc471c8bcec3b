// Reads the lesson for the check of the portal and changes nothing. The lesson is the document of
// frame `words.lessonFrame` (from 1), or the page itself for 0 or a frame the page lacks. Answers
// how many frames the page has, whether the lesson can be read, how the next chapter's control
// is found as the study finds it: with `words.nextChapterControl` empty, a link of the lesson
// whose whole text is `words.nextChapterText` (matched with `textMatch`); set, the element that
// `elementFinder` finds by it in frame `words.controlFrame` (0: the page) – "found", "missing",
// "invalid" for a selector the page engine cannot parse, "noFrame" for a frame the page lacks or
// "unreadable" for one of another origin; the texts of the lesson's first `maxTexts` links, each
// cut to `maxTextLength`, and whether its mark-up shows each prompt (the restart prompt, then the
// continue prompt) now, matched as the study matches them; and whether it shows video or audio
// with a source (a src or a <source>) where the study waits for media to end: in the lesson's
// document, the control frame's and the frames inside them that can be read. Where the next
// chapter's control is not found, it proposes one: the first visible clickable element (of the
// page, then of each frame that can be read) whose text begins with 下一 (or 进入下一) or "next",
// never a link to another origin; as the next chapter's text when it is a link of the lesson,
// else as its place (`proposePlace`, by its text first) and frame; and the lesson frame 0 where
// the page lacks that frame. `settled` is false while the page or the lesson is still loading.
(function (textMatch, pageElements, elementFinder, proposePlace, words, maxTexts, maxTextLength) {
    const frameNumber = words.lessonFrame;
    const controlSet = String(words.nextChapterControl).trim() !== "";
    const link = textMatch(words.nextChapterText);
    const prompts = [words.restartPromptText, words.continuePromptText];
    const answer = {settled: document.readyState === "complete", frameCount: window.frames.length,
                    readable: false, nextChapter: "missing", linkTexts: [], promptsShown: [],
                    showsMedia: false, proposals: []};
    const inPage = frameNumber === 0 || frameNumber > answer.frameCount;
    let lessonDocument = null;
    try {
        const lesson = inPage ? window : window.frames[frameNumber - 1];
        const d = lesson.document;
        if (d.readyState !== "complete" || lesson.location.href === "about:blank")
            answer.settled = false;
        for (const e of d.getElementsByTagName("a")) {
            const text = e.outerText;
            if (!controlSet && link.isWhole(text))
                answer.nextChapter = "found";
            if (answer.linkTexts.length < maxTexts)
                answer.linkTexts.push(text.slice(0, maxTextLength));
        }
        const markUp = d.body.outerHTML;
        for (const prompt of prompts)
            answer.promptsShown.push(textMatch(prompt).isIn(markUp));
        answer.readable = true;
        lessonDocument = d;
    } catch (e) {
    }

    // The document of frame `number` (0: the page); null for a frame the page lacks, undefined for
    // one that cannot be read.
    function documentOf(number) {
        if (number === 0)
            return document;
        if (number > window.frames.length)
            return null;
        try {
            return window.frames[number - 1].document;
        } catch (e) {
            return undefined;
        }
    }
    if (controlSet) {
        const d = documentOf(words.controlFrame);
        if (d === null) {
            answer.nextChapter = "noFrame";
        } else if (d === undefined) {
            answer.nextChapter = "unreadable";
        } else {
            try {
                const found = elementFinder(pageElements, words.nextChapterControl, null, d).found;
                answer.nextChapter = found ? "found" : "missing";
            } catch (e) {
                answer.nextChapter = "invalid";
            }
        }
    }
    // A medium counts by its source alone: the check plays nothing, and a page may leave its
    // media unloaded until they are played.
    function holdsMedia(d, seen) {
        if (!d || seen.includes(d))
            return false;
        seen.push(d);
        const media = [...d.getElementsByTagName("video"), ...d.getElementsByTagName("audio")];
        const withSource = media.some(function (medium) {
            return String(medium.getAttribute("src") || "").trim() !== "" ||
                medium.getElementsByTagName("source").length > 0;
        });
        if (withSource)
            return true;
        const inner = d.defaultView ? d.defaultView.frames : [];
        for (let i = 0; i < inner.length; i++) {
            try {
                if (holdsMedia(inner[i].document, seen))
                    return true;
            } catch (e) {
                // Another origin's frame: nothing of it can be read.
            }
        }
        return false;
    }
    const seen = [];
    answer.showsMedia =
        holdsMedia(lessonDocument, seen) || holdsMedia(documentOf(words.controlFrame), seen);
    function propose(key, proposed, reason) {
        if (proposed !== String(words[key]))
            answer.proposals.push({key: key, current: String(words[key]), proposed: proposed,
                                   reason: reason});
    }
    // A page without the lesson's frame is the lesson itself only where it leads on to a next
    // chapter: a welcome page or a list of courses has no such frame either.
    function proposeLessonInPage() {
        if (frameNumber > answer.frameCount)
            propose("lessonFrame", "0", "课程页没有这个框架，课程就是页面本身");
    }
    if (answer.nextChapter === "found")
        proposeLessonInPage();
    if (answer.nextChapter === "found" || answer.nextChapter === "unreadable")
        return answer;
    function leadsElsewhere(e, d) {
        if (e.tagName.toLowerCase() !== "a" || !e.hasAttribute("href"))
            return false;
        try {
            const url = new URL(e.getAttribute("href"), d.baseURI);
            return (url.protocol === "http:" || url.protocol === "https:") &&
                url.origin !== window.location.origin;
        } catch (e) {
            return true;
        }
    }
    function nextChapterControlOf(d) {
        const elements = pageElements(d);
        return elements.visibleClickables().find(function (e) {
            const isInput = e.tagName.toLowerCase() === "input";
            const text = String(isInput ? e.value : e.textContent).trim();
            return text.length <= maxTextLength && /^(进入)?下一|^next\b/i.test(text) &&
                !leadsElsewhere(e, d);
        });
    }
    // By its text where the study would find it so, else by its place and frame.
    function proposeNextChapter(control, d, number) {
        const text = control.textContent.trim();
        const isLessonLink = d === lessonDocument && control.tagName.toLowerCase() === "a" &&
            !controlSet && text !== "";
        if (isLessonLink) {
            propose("nextChapterText", text, "课程里文字以“下一”开头的链接");
        } else {
            const place =
                proposePlace(pageElements, elementFinder, control, null, "first", maxTextLength);
            if (place === "")
                return;
            propose("nextChapterControl", place, "文字以“下一”开头的控件");
            propose("controlFrame", String(number),
                    number === 0 ? "该控件在页面本身" : "该控件所在的框架");
        }
    }
    for (let number = 0; number <= window.frames.length; number++) {
        const d = documentOf(number);
        const control = d && d.body ? nextChapterControlOf(d) : undefined;
        if (control !== undefined) {
            if (number === 0)
                proposeLessonInPage();
            proposeNextChapter(control, d, number);
            break;
        }
    }
    return answer;
})
