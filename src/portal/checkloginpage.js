// Reads the login page for the check of the portal and changes nothing. Whether the document
// holds the user name's and password's boxes, the button and the code's box, each found from its
// setting in `words` (userNameFieldId, passwordFieldId, loginButtonId, codeFieldName) as
// `elementFinder` finds it for the form's filling: "found", "missing", or "invalid" for a
// selector the page engine cannot parse. For the person to pick from, the type, id and name of
// its first `maxInputs` inputs, each cut to `maxTextLength`; never an input's value. For each of
// them not found (the code's box only when `needsCode`), a proposal of what would find it, from
// the visible elements alone, made as `proposePlace` makes it: the page's one password box, the
// user name's box before it in its form (or, without a form, in the box that holds both), a box
// there that speaks of a code, and the form's submit button or a control reading 登录.
// `settled` is false while the page is still loading.
(function (pageElements, elementFinder, proposePlace, words, needsCode, maxInputs, maxTextLength) {
    const elements = pageElements(document);
    const all = Array.from(document.getElementsByTagName("*"));
    function finding(setting, plainAttribute) {
        try {
            const finder = elementFinder(pageElements, setting, plainAttribute);
            const element = all.find(finder.matches);
            return {state: element ? "found" : "missing", element: element};
        } catch (e) {
            return {state: "invalid"};
        }
    }
    const userName = finding(words.userNameFieldId, "id");
    const password = finding(words.passwordFieldId, "id");
    const button = finding(words.loginButtonId, "id");
    const code = finding(words.codeFieldName, "name");
    const inputs = [];
    for (const e of document.getElementsByTagName("input")) {
        if (inputs.length < maxInputs)
            inputs.push({type: e.type.slice(0, maxTextLength), id: e.id.slice(0, maxTextLength),
                         name: e.name.slice(0, maxTextLength)});
    }

    const proposals = [];
    function propose(key, element, plainAttribute, reason) {
        const place = proposePlace(pageElements, elementFinder, element, plainAttribute,
                                   key === "loginButtonId" ? "last" : "never", maxTextLength);
        if (place !== "" && place !== words[key])
            proposals.push({key: key, current: String(words[key]), proposed: place,
                            reason: reason});
    }
    function visibleInputs(accepts) {
        return Array.from(document.getElementsByTagName("input")).filter(function (e) {
            return elements.isVisible(e) && accepts(e);
        });
    }
    function isTextBox(e) {
        return ["text", "email", "tel", "number", "search"].includes(e.type);
    }
    function says(e, pattern) {
        const labels = Array.from(e.labels || []).map(function (label) {
            return label.textContent;
        });
        return pattern.test([e.id, e.placeholder].concat(labels).join(" "));
    }
    const optional = /选填|可选|optional/i;
    function isOptional(e) {
        return optional.test(e.placeholder);
    }

    // The password box's form, or without one the nearest element around it that holds a text
    // box before it, in no form either: where the other boxes and the button are looked for.
    function formAround(passwordBox) {
        const form = passwordBox.form;
        const before = function (e) {
            return (e.compareDocumentPosition(passwordBox) &
                    Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
        };
        const textBoxes = visibleInputs(function (e) {
            return isTextBox(e) && e.form === form && !isOptional(e);
        });
        let scope = form;
        for (let c = passwordBox.parentElement; c && scope === null; c = c.parentElement) {
            if (textBoxes.some(function (e) { return before(e) && c.contains(e); }))
                scope = c;
        }
        return {
            scope: scope,
            where: form !== null ? "同一表单" : "同一区域",
            // Nearest first.
            boxesBefore: textBoxes.filter(function (e) {
                return scope !== null && scope.contains(e) && before(e);
            }).reverse(),
            boxes: textBoxes.filter(function (e) {
                return scope !== null && scope.contains(e);
            }),
            submit: form === null ? undefined : Array.from(form.elements).find(function (e) {
                return (e.type === "submit" || e.type === "image") && elements.isVisible(e);
            })
        };
    }
    function proposeUserNameBox(around) {
        const named = around.boxesBefore.find(function (e) {
            return says(e, /用户|账号|帐号|学号|工号|登录名|user|account|login/i);
        });
        const box = named || around.boxesBefore[0];
        if (box !== undefined)
            propose("userNameFieldId", box, "id",
                    "密码框前、" + around.where + (named ? "里说明为用户名的输入框" : "里最近的输入框"));
        return box;
    }
    function proposeCodeBox(around, userNameBox) {
        const speaksOfCode = /验证码|yzm|code|captcha/i;
        const box = around.boxes.find(function (e) {
            return e !== userNameBox && (says(e, speaksOfCode) || speaksOfCode.test(e.name));
        });
        if (box !== undefined)
            propose("codeFieldName", box, "name", around.where + "里说明为验证码的输入框");
    }
    function proposeButton(around) {
        if (around.submit !== undefined) {
            propose("loginButtonId", around.submit, "id", "登录表单的提交按钮");
            return;
        }
        const signIn = elements.visibleClickables().filter(function (e) {
            return elements.bareText(e) === "登录";
        });
        const inside = signIn.find(function (e) {
            return around.scope !== null && around.scope.contains(e);
        });
        if ((inside || signIn[0]) !== undefined)
            propose("loginButtonId", inside || signIn[0], "id", "文字为“登录”的按钮");
    }

    const passwordBoxes = visibleInputs(function (e) {
        return e.type === "password";
    });
    let passwordBox = null;
    if (password.state === "found" && elements.isVisible(password.element)) {
        passwordBox = password.element;
    } else if (passwordBoxes.length === 1) {
        // Only what was not found is proposed, though the box found may be a hidden one.
        passwordBox = passwordBoxes[0];
        if (password.state !== "found")
            propose("passwordFieldId", passwordBox, "id", "页面上唯一的密码框");
    }
    if (passwordBox !== null) {
        const around = formAround(passwordBox);
        const userNameBox = userName.state === "found" ? userName.element
                                                       : proposeUserNameBox(around);
        if (needsCode && code.state !== "found")
            proposeCodeBox(around, userNameBox);
        if (button.state !== "found")
            proposeButton(around);
    }
    return {settled: document.readyState === "complete",
            found: {userName: userName.state, password: password.state, button: button.state,
                    code: code.state},
            inputs: inputs, proposals: proposals};
})
