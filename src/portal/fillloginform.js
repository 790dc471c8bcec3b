// One pass over the login page in document order: the user name's and the password's boxes get
// the user name and password, the code's box the verification code, and the button is clicked
// when the walk reaches it, each found from its setting in `words` (userNameFieldId,
// passwordFieldId, codeFieldName, loginButtonId) as `elementFinder` finds it, a plain code word
// being the box's name and every other plain word an id. Nothing is written unless this is a
// top-level document of the login page's origin, checked here, in the same run that writes, so
// no navigation can come in between. Answers "walked", "foreign" for a document of another
// origin, or "error" at the first failure, a selector the page engine cannot parse among them.
(function (pageElements, elementFinder, words, userName, password, code, loginOrigin) {
    try {
        if (window.top !== window || window.location.origin !== loginOrigin)
            return "foreign";
        const userNameBox = elementFinder(pageElements, words.userNameFieldId, "id");
        const passwordBox = elementFinder(pageElements, words.passwordFieldId, "id");
        const codeBox = elementFinder(pageElements, words.codeFieldName, "name");
        const button = elementFinder(pageElements, words.loginButtonId, "id");
        const all = document.all;
        const n = all.length;
        for (let i = 0; i < n; i++) {
            if (userNameBox.matches(all[i]))
                all[i].value = userName;
            if (passwordBox.matches(all[i]))
                all[i].value = password;
            if (codeBox.matches(all[i]))
                all[i].value = code;
            if (button.matches(all[i]))
                all[i].click();
        }
        return "walked";
    } catch (e) {
        return "error";
    }
})
