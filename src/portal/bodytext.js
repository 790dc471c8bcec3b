// The text of the page's body; the empty string on any failure.
(function () {
    try {
        return document.body.outerText;
    } catch (e) {
        return "";
    }
})
