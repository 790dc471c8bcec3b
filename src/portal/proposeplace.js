// The simplest setting that finds exactly `element` as elementFinder finds it with
// `plainAttribute` (null for a lesson's control, found by its id), for the check of the portal to
// propose: the element's `plainAttribute` (or id) when it is a plain word that no other element
// answers to, else the shortest of a few selectors that match that element alone in its
// document; for a clickable element, text:… with its text, blanks removed, when `byText` is
// "last" after those, when it is "first" before them: a lesson's control is known by its words,
// which stay when a page draws its controls anew. None longer than `maxLength`, so a page cannot
// make the answer large; empty when none of them finds it.
(function proposePlace(pageElements, elementFinder, element, plainAttribute, byText, maxLength) {
    const d = element.ownerDocument;
    const elements = pageElements(d);
    const all = Array.from(d.getElementsByTagName("*"));
    const plainWord = /^[A-Za-z0-9_-]+$/;
    function findsItAlone(setting) {
        try {
            const finder = elementFinder(pageElements, setting, plainAttribute, d);
            const found = all.filter(finder.matches);
            return found.length === 1 && found[0] === element;
        } catch (e) {
            return false;
        }
    }
    function matchesItAlone(selector) {
        try {
            const matched = d.querySelectorAll(selector);
            return matched.length === 1 && matched[0] === element;
        } catch (e) {
            return false;
        }
    }
    function attributeValue(value) {
        return /^[A-Za-z_][A-Za-z0-9_-]*$/.test(value) ? value
                                                        : '"' + value.replace(/["\\]/g, "\\$&") + '"';
    }
    // The element's own marks (id, name, type, classes), each alone and after its tag.
    function ownSelectors(e) {
        const tag = e.tagName.toLowerCase();
        const marks = [];
        if (e.id)
            marks.push("#" + CSS.escape(e.id));
        for (const name of ["name", "type"]) {
            const value = e.getAttribute(name);
            if (value)
                marks.push("[" + name + "=" + attributeValue(value) + "]");
        }
        // A few classes are enough to tell an element apart; a page's thousands would make
        // the candidates many.
        for (const c of Array.from(e.classList).slice(0, 4))
            marks.push("." + CSS.escape(c));
        const selectors = [tag];
        for (const mark of marks)
            selectors.push(mark, tag + mark);
        return selectors;
    }
    function selectors() {
        const own = ownSelectors(element);
        const candidates = own.slice();
        for (let parent = element.parentElement, depth = 0; parent && depth < 2;
             parent = parent.parentElement, depth++) {
            for (const outer of ownSelectors(parent).slice(1)) {
                for (const inner of own)
                    candidates.push(outer + " " + inner);
            }
        }
        return candidates.sort(function (a, b) {
            return a.length - b.length;
        });
    }
    function byItsText() {
        if (!elements.isClickable(element))
            return undefined;
        const isInput = element.tagName.toLowerCase() === "input";
        const text = "text:" + String(isInput ? element.value : element.textContent)
                                   .replace(/\s+/g, "");
        const fits = text.length > "text:".length && text.length <= maxLength;
        return fits && findsItAlone(text) ? text : undefined;
    }
    function byItsMarks() {
        const plain = String(element.getAttribute(plainAttribute || "id") || "");
        if (plain.length <= maxLength && plainWord.test(plain) && findsItAlone(plain))
            return plain;
        return selectors().find(function (candidate) {
            return candidate.length <= maxLength && !plainWord.test(candidate) &&
                matchesItAlone(candidate) && findsItAlone(candidate);
        });
    }
    const ways = byText === "first"  ? [byItsText, byItsMarks]
                 : byText === "last" ? [byItsMarks, byItsText]
                                     : [byItsMarks];
    for (const way of ways) {
        const place = way();
        if (place !== undefined)
            return place;
    }
    return "";
})
