// Reads the login page for the check of the portal and changes nothing: whether the document
// holds inputs whose ids are `words.userNameFieldId`, `words.passwordFieldId` and
// `words.loginButtonId` and one whose name is `words.codeFieldName`, compared whole and in any case as the login form's filling compares them; and, for
// the person to pick from, the type, id and name of its first `maxInputs` inputs, each cut to
// `maxTextLength`. Never an input's value. `settled` is false while the page is still loading.
(function (words, maxInputs, maxTextLength) {
    const userNameId = words.userNameFieldId;
    const passwordId = words.passwordFieldId;
    const buttonId = words.loginButtonId;
    const codeName = words.codeFieldName;
    const found = {userName: false, password: false, button: false, code: false};
    const inputs = [];
    const all = document.all;
    const n = all.length;
    for (let i = 0; i < n; i++) {
        const e = all[i];
        if (e.tagName.toLowerCase() !== "input")
            continue;
        const id = e.id.toLowerCase();
        const name = e.name.toLowerCase();
        if (id === userNameId.toLowerCase())
            found.userName = true;
        if (id === passwordId.toLowerCase())
            found.password = true;
        if (id === buttonId.toLowerCase())
            found.button = true;
        if (name === codeName.toLowerCase())
            found.code = true;
        if (inputs.length < maxInputs)
            inputs.push({type: e.type.slice(0, maxTextLength), id: e.id.slice(0, maxTextLength),
                         name: e.name.slice(0, maxTextLength)});
    }
    return {settled: document.readyState === "complete", found: found, inputs: inputs};
})
