// The keys that the lab presses, as Chromium's Input.dispatchKeyEvent describes them: the DOM's
// key and code, the Windows virtual key code that a page reads as keyCode, the text that a key
// types, and for a modifier its bit in the event's modifiers; and as WebDriver names them, one
// character each, for Firefox.
const named = {
    Escape: { code: "Escape", keyCode: 27, webdriver: "\uE00C" },
    Enter: { code: "Enter", keyCode: 13, text: "\r", webdriver: "\uE007" },
    Tab: { code: "Tab", keyCode: 9, webdriver: "\uE004" },
    Space: { key: " ", code: "Space", keyCode: 32, text: " ", webdriver: " " },
    ArrowLeft: { code: "ArrowLeft", keyCode: 37, webdriver: "\uE012" },
    ArrowUp: { code: "ArrowUp", keyCode: 38, webdriver: "\uE013" },
    ArrowRight: { code: "ArrowRight", keyCode: 39, webdriver: "\uE014" },
    ArrowDown: { code: "ArrowDown", keyCode: 40, webdriver: "\uE015" },
    Shift: { code: "ShiftLeft", keyCode: 16, modifier: 8, location: 1, webdriver: "\uE008" },
};

// A key by name ("Escape", "F1", "a", ...), as typed with Shift held or not.
export function keyDefinition(name, shifted = false) {
    if (named[name]) {
        return { key: name, ...named[name] };
    }
    const functionKey = /^F([1-9]|1[0-2])$/.exec(name);
    if (functionKey) {
        const number = Number(functionKey[1]);
        return { key: name, code: name, keyCode: 111 + number,
            webdriver: String.fromCharCode(0xe030 + number) };
    }
    if (/^[a-z]$/i.test(name)) {
        const upper = name.toUpperCase();
        const key = shifted ? upper : name.toLowerCase();
        return {
            key, code: `Key${upper}`, keyCode: upper.charCodeAt(0), text: key, webdriver: key,
        };
    }
    throw new Error(`no such key: ${name}`);
}
