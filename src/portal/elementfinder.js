// How every page script finds an element of the page from a setting of the portal's words, in the
// document that `elements` (pageElements of that document) describes.
// A setting of letters, digits, _ and - alone is a plain word, which every <input> whose
// `plainAttribute` ("id" or "name") is that word, whole and in any case, answers to, as portals
// have always been described; "text:…" is the first visible clickable element (see pageElements)
// whose text (an input's value), blanks removed, is the given text, blanks removed, in any case;
// anything else is a CSS selector, of which the first visible match counts. A selector the page
// engine cannot parse throws its SyntaxError to the caller. `matches(element)`: that element is
// the one the setting finds, so a walk of the page in document order can act where it meets it.
(function elementFinder(setting, plainAttribute, elements) {
    const given = String(setting).trim();
    if (/^[A-Za-z0-9_-]+$/.test(given)) {
        const word = given.toLowerCase();
        return {
            matches: function (element) {
                return element.tagName.toLowerCase() === "input" &&
                    String(element.getAttribute(plainAttribute) || "").toLowerCase() === word;
            }
        };
    }
    let found;
    if (given.startsWith("text:")) {
        const wanted = given.slice("text:".length).replace(/\s+/g, "").toLowerCase();
        found = elements.visibleClickables().find(function (element) {
            return elements.bareText(element) === wanted;
        });
    } else {
        found = Array.from(elements.root.querySelectorAll(given)).find(elements.isVisible);
    }
    return {
        matches: function (element) {
            return found !== undefined && element === found;
        }
    };
})
