// Whether the text of the page's body holds the greeting, `words.greetingText` (as `textMatch`
// finds it); false on any failure.
(function (textMatch, words) {
    try {
        return textMatch(words.greetingText).isIn(document.body.outerText);
    } catch (e) {
        return false;
    }
})
