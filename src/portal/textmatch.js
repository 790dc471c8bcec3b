// How every page script matches a text of the portal's words against a text of the page: blanks
// at either end do not count, and neither does case, on both sides alike. `isWhole(text)`: the
// page's text, trimmed, is the given text; `isIn(text)`: the page's text holds the given text
// anywhere (a search of mark-up or of a body's text). A given text without letters that have a
// case, as the portal's own Chinese words, is looked for exactly as written, with no copy of the
// page's text made; for the others, the page's text is lower-cased once per script run, however
// many texts look for themselves in it.
(function textMatch(given) {
    const wanted = String(given).trim().toLowerCase();
    const hasCase = wanted !== wanted.toUpperCase();
    function lowered(text) {
        if (textMatch.text !== text) {
            textMatch.text = text;
            textMatch.lowered = text.toLowerCase();
        }
        return textMatch.lowered;
    }
    return {
        isWhole: function (text) {
            return String(text).trim().toLowerCase() === wanted;
        },
        isIn: function (text) {
            return (hasCase ? lowered(text) : text).indexOf(wanted) >= 0;
        }
    };
})
