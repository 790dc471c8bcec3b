// Which elements of a document a person sees and which they can click, as elementFinder tells
// them, for the check of the portal's scripts to propose from: `pageElements(root)` answers for
// the document `root`. Clickable is a link, a button, a button-like <input>, an element that says
// it is a button (role=button) or one with a click handler in its mark-up (onclick), as portals
// make their controls of any element.
(function pageElements(root) {
    const clickable = "a, button, input[type=submit], input[type=button], input[type=image], " +
        "input[type=reset], [role=button], [onclick]";
    function isVisible(element) {
        return element.getClientRects().length > 0 &&
            element.ownerDocument.defaultView.getComputedStyle(element).visibility !== "hidden";
    }
    return {
        root: root,
        isVisible: isVisible,
        isClickable: function (element) {
            return element.matches(clickable);
        },
        // In document order.
        visibleClickables: function () {
            return Array.from(root.querySelectorAll(clickable)).filter(isVisible);
        },
        // What a person reads on the element: an input's value, else its text, blanks removed
        // and in lower case, as elementFinder compares it with a setting of text:….
        bareText: function (element) {
            const isInput = element.tagName.toLowerCase() === "input";
            return String(isInput ? element.value : element.textContent)
                .replace(/\s+/g, "").toLowerCase();
        }
    };
})
