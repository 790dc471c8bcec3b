// Reads the lesson for the check of the portal and changes nothing. The lesson is the document of
// frame `words.lessonFrame` (from 1), or the page itself for 0 or a frame the page lacks. Answers
// how many frames the page has, whether the lesson can be read, whether it holds the link the
// study presses (a link whose whole text is `words.nextChapterText`), the texts of its first
// `maxTexts` links, each cut to `maxTextLength`, and whether its mark-up shows each prompt (the
// restart prompt, then the continue prompt) now, all matched with `textMatch` as the study
// matches them. `settled` is false while the page or the lesson is still loading.
(function (textMatch, words, maxTexts, maxTextLength) {
    const frameNumber = words.lessonFrame;
    const link = textMatch(words.nextChapterText);
    const prompts = [words.restartPromptText, words.continuePromptText];
    const answer = {settled: document.readyState === "complete", frameCount: window.frames.length,
                    readable: false, holdsLink: false, linkTexts: [], promptsShown: []};
    try {
        const inPage = frameNumber === 0 || frameNumber > answer.frameCount;
        const lesson = inPage ? window : window.frames[frameNumber - 1];
        const d = lesson.document;
        if (d.readyState !== "complete" || lesson.location.href === "about:blank")
            answer.settled = false;
        const all = d.all;
        const n = all.length;
        for (let i = 0; i < n; i++) {
            const e = all[i];
            if (e.tagName.toLowerCase() !== "a")
                continue;
            const text = e.outerText;
            if (link.isWhole(text))
                answer.holdsLink = true;
            if (answer.linkTexts.length < maxTexts)
                answer.linkTexts.push(text.slice(0, maxTextLength));
        }
        const markUp = d.body.outerHTML;
        for (const prompt of prompts)
            answer.promptsShown.push(textMatch(prompt).isIn(markUp));
        answer.readable = true;
    } catch (e) {
    }
    return answer;
})
