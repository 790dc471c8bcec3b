// Which elements of a document a person sees and which they can click, and what they read on one:
// the one rule for every page script, which elementFinder finds by and the check of the portal's
// scripts propose from. `pageElements(root)` answers for the document `root`. Clickable is a
// link, a button, a button-like <input>, an element that says it is a button (role=button) or
// one with a click handler in its mark-up (onclick), as portals make their controls of any
// element. Visible is laid out and not hidden by its style.
(function pageElements(root) {
    const clickable = "a, button, input[type=submit], input[type=button], input[type=image], " +
        "input[type=reset], [role=button], [onclick]";
    function isVisible(element) {
        return element.getClientRects().length > 0 &&
            element.ownerDocument.defaultView.getComputedStyle(element).visibility !== "hidden";
    }
    function withoutBlanks(text) {
        return String(text).replace(/\s+/g, "").toLowerCase();
    }
    function clickables() {
        return root.querySelectorAll(clickable);
    }
    return {
        root: root,
        isVisible: isVisible,
        isClickable: function (element) {
            return element.matches(clickable);
        },
        // In document order, seen or not: for a caller that tells visibility only of the few it
        // takes.
        clickables: clickables,
        // In document order.
        visibleClickables: function () {
            return Array.from(clickables()).filter(isVisible);
        },
        // A text as it is compared with a setting of text:…: blanks removed, in lower case.
        withoutBlanks: withoutBlanks,
        // What a person reads on the element: an input's value, else its text, as withoutBlanks
        // gives it.
        bareText: function (element) {
            const isInput = element.tagName.toLowerCase() === "input";
            return withoutBlanks(isInput ? element.value : element.textContent);
        }
    };
})
