// One pass over the login page in document order: inputs whose id is the user name's or the
// password's get the user name and password, an input with the code's name the verification
// code, and an input with the button's id is clicked when the walk reaches it, those ids and that
// name as `words` holds them (userNameFieldId, passwordFieldId, codeFieldName, loginButtonId),
// compared whole and case-insensitively. Nothing is written unless this is a top-level document
// of the login page's origin, checked here, in the same run that writes, so no navigation can
// come in between. Answers "walked", "foreign" for a document of another
// origin, or "error" at the first failure.
(function (words, userName, password, code, loginOrigin) {
    try {
        if (window.top !== window || window.location.origin !== loginOrigin)
            return "foreign";
        const userNameId = words.userNameFieldId.toLowerCase();
        const passwordId = words.passwordFieldId.toLowerCase();
        const codeName = words.codeFieldName.toLowerCase();
        const buttonId = words.loginButtonId.toLowerCase();
        const all = document.all;
        const n = all.length;
        for (let i = 0; i < n; i++) {
            if (all[i].tagName.toLowerCase() === "input") {
                if (all[i].id.toLowerCase() === userNameId)
                    all[i].value = userName;
                if (all[i].id.toLowerCase() === passwordId)
                    all[i].value = password;
                if (all[i].name.toLowerCase() === codeName)
                    all[i].value = code;
            }
            if (all[i].tagName.toLowerCase() === "input" && all[i].id.toLowerCase() === buttonId)
                all[i].click();
        }
        return "walked";
    } catch (e) {
        return "error";
    }
})
