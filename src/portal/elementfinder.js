// How every page script finds an element of the page from a setting of the portal's words.
// A setting of letters, digits, _ and - alone is a plain word, which every <input> whose
// `plainAttribute` ("id" or "name") is that word, whole and in any case, answers to, as portals
// have always been described; "text:…" is the first visible <button>, <a> or button-like <input>
// whose text (an input's value), blanks removed, is the given text, blanks removed, in any case;
// anything else is a CSS selector, of which the first visible match counts. A selector the page
// engine cannot parse throws its SyntaxError to the caller. `matches(element)`: that element is
// the one the setting finds, so a walk of the page in document order can act where it meets it.
(function elementFinder(setting, plainAttribute) {
    const given = String(setting).trim();
    function isVisible(element) {
        return element.getClientRects().length > 0 &&
            window.getComputedStyle(element).visibility !== "hidden";
    }
    function withoutBlanks(text) {
        return String(text).replace(/\s+/g, "").toLowerCase();
    }
    function firstVisible(candidates, accepts) {
        for (const candidate of candidates) {
            if (isVisible(candidate) && accepts(candidate))
                return candidate;
        }
        return null;
    }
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
        const wanted = withoutBlanks(given.slice("text:".length));
        const clickable = document.querySelectorAll(
            "button, a, input[type=submit], input[type=button], input[type=image], input[type=reset]");
        found = firstVisible(clickable, function (element) {
            const isInput = element.tagName.toLowerCase() === "input";
            return withoutBlanks(isInput ? element.value : element.textContent) === wanted;
        });
    } else {
        found = firstVisible(document.querySelectorAll(given), function () {
            return true;
        });
    }
    return {
        matches: function (element) {
            return found !== null && element === found;
        }
    };
})
