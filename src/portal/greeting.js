// Whether the text of the page's body holds the greeting (as `textMatch` finds it); false on any
// failure.
(function (textMatch, greeting) {
    try {
        return textMatch(greeting).isIn(document.body.outerText);
    } catch (e) {
        return false;
    }
})
