// How every page script finds an element of a page from a setting of the portal's words, in
// `inDocument` (this page's document when not given). A setting of letters, digits, _ and - alone
// is a plain word: with a `plainAttribute` ("id" or "name"), every <input> whose attribute is that
// word, whole and in any case, answers to it, as portals have always described their login form;
// without one, as for a lesson's control, it is the id, whole and in any case, of the first
// visible clickable element that has it. "text:…" is the first visible clickable element whose
// text (an input's value), blanks removed, is the given text, blanks removed, in any case: the
// innermost of those that hold one another, as a <span> in a <div onclick>, which a click reaches
// through the one it is in. Anything else is a CSS selector, of which the first visible match
// counts. A selector the page engine cannot parse throws its SyntaxError to the caller.
// Visible, clickable and an element's text are as `pageElements` (pageelements.js, which the
// caller passes on) tells them; by id, an element shown with the pointer cursor is clickable too.
// Handlers added by addEventListener cannot be seen from this world; and a text is looked for
// among the elements one query finds, not in the computed style of every element of the page, so
// a control known by its cursor alone is given by its id or a selector.
// Answers `matches(element)`, that element is the one the setting finds, so a walk of the page in
// document order can act where it meets it; and `found`, that element, or null (also for a plain
// word of an <input>'s attribute, which every box of that word answers).
(function elementFinder(pageElements, setting, plainAttribute, inDocument) {
    const given = String(setting).trim();
    const within = inDocument || document;
    const elements = pageElements(within);
    const isVisible = elements.isVisible;
    // The first visible candidate that `accepts`; past it, only those inside the one found may
    // take its place, and they come right after it in document order.
    function innermostVisible(candidates, accepts) {
        let found = null;
        for (const candidate of candidates) {
            if (found && !found.contains(candidate))
                break;
            if (accepts(candidate) && isVisible(candidate))
                found = candidate;
        }
        return found;
    }
    function finder(found) {
        return {
            found: found,
            matches: function (element) {
                return found !== null && element === found;
            }
        };
    }
    if (/^[A-Za-z0-9_-]+$/.test(given)) {
        const word = given.toLowerCase();
        if (!plainAttribute) {
            // The word is letters, digits, _ and - alone: safe inside the quotes.
            const byId = within.querySelectorAll('[id="' + word + '" i]');
            return finder(innermostVisible(byId, function (element) {
                return elements.isClickable(element) ||
                    element.ownerDocument.defaultView.getComputedStyle(element).cursor === "pointer";
            }));
        }
        return {
            found: null,
            matches: function (element) {
                return element.tagName.toLowerCase() === "input" &&
                    String(element.getAttribute(plainAttribute) || "").toLowerCase() === word;
            }
        };
    }
    if (given.startsWith("text:")) {
        const wanted = elements.withoutBlanks(given.slice("text:".length));
        return finder(innermostVisible(elements.clickables(), function (element) {
            return elements.bareText(element) === wanted;
        }));
    }
    let first = null;
    for (const candidate of within.querySelectorAll(given)) {
        if (isVisible(candidate)) {
            first = candidate;
            break;
        }
    }
    return finder(first);
})
