// A WebSocket client on Node's own modules, for the browser lab: Debian's Node.js 18 and 20 have
// none. It speaks text messages only, as WebDriver BiDi does: the opening handshake over an HTTP
// upgrade, masked frames out, fragments joined, pings answered, and a close.
import { request } from "node:http";
import { createHash, randomBytes } from "node:crypto";
import { EventEmitter } from "node:events";

const handshakeGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
const opcodes = { continuation: 0x0, text: 0x1, close: 0x8, ping: 0x9, pong: 0xa };

// The header of a frame from the client with this opcode and payload length in bytes: FIN set,
// the payload masked, and the length in 7, 16 or 64 bits.
function frameHeader(opcode, length) {
    if (length < 126) {
        return Buffer.from([0x80 | opcode, 0x80 | length]);
    }
    if (length < 0x10000) {
        const header = Buffer.from([0x80 | opcode, 0x80 | 126, 0, 0]);
        header.writeUInt16BE(length, 2);
        return header;
    }
    const header = Buffer.alloc(10);
    header[0] = 0x80 | opcode;
    header[1] = 0x80 | 127;
    header.writeBigUInt64BE(BigInt(length), 2);
    return header;
}

// The first whole frame at the start of these bytes, { fin, opcode, payload, size } with size
// the bytes it takes, or null until all of it has come.
function parseFrame(bytes) {
    if (bytes.length < 2) {
        return null;
    }
    const masked = (bytes[1] & 0x80) !== 0;
    let length = bytes[1] & 0x7f;
    let offset = 2;
    if (length === 126) {
        if (bytes.length < 4) {
            return null;
        }
        length = bytes.readUInt16BE(2);
        offset = 4;
    } else if (length === 127) {
        if (bytes.length < 10) {
            return null;
        }
        length = Number(bytes.readBigUInt64BE(2));
        offset = 10;
    }
    const mask = masked ? bytes.subarray(offset, offset + 4) : null;
    offset += masked ? 4 : 0;
    if (bytes.length < offset + length) {
        return null;
    }
    const payload = Buffer.from(bytes.subarray(offset, offset + length));
    if (mask) {
        for (let i = 0; i < payload.length; ++i) {
            payload[i] ^= mask[i % 4];
        }
    }
    return {
        fin: (bytes[0] & 0x80) !== 0, opcode: bytes[0] & 0x0f, payload, size: offset + length,
    };
}

// One connection. Emits "message" with each text message, and "close" once, with an Error
// when it ended for any reason but close().
export class WebSocket extends EventEmitter {
    #socket;
    #unread = Buffer.alloc(0);
    #fragments = [];
    #closed = false;

    constructor(socket, head) {
        super();
        this.#socket = socket;
        socket.on("data", bytes => this.#read(bytes));
        socket.on("error", error => this.#end(error));
        socket.on("close", () => this.#end(new Error("the WebSocket connection closed")));
        if (head.length > 0) {
            this.#read(head);
        }
    }

    // Connects to a ws:// address.
    static connect(address) {
        const url = new URL(address);
        const key = randomBytes(16).toString("base64");
        const expected = createHash("sha1").update(key + handshakeGuid).digest("base64");
        return new Promise((resolve, reject) => {
            const upgrade = request({
                host: url.hostname, port: url.port, path: url.pathname + url.search,
                headers: {
                    Connection: "Upgrade", Upgrade: "websocket",
                    "Sec-WebSocket-Key": key, "Sec-WebSocket-Version": "13",
                },
            });
            upgrade.on("upgrade", (response, socket, head) => {
                if (response.headers["sec-websocket-accept"] !== expected) {
                    socket.destroy();
                    reject(new Error(`${address}: a wrong Sec-WebSocket-Accept`));
                    return;
                }
                socket.setNoDelay(true);
                resolve(new WebSocket(socket, head));
            });
            upgrade.on("response", response => {
                response.resume();
                reject(new Error(`${address}: HTTP ${response.statusCode}, not an upgrade`));
            });
            upgrade.on("error", reject);
            upgrade.end();
        });
    }

    // Sends one text message; its length is counted in UTF-8 bytes, not in characters.
    send(text) {
        this.#write(opcodes.text, Buffer.from(text, "utf8"));
    }

    close() {
        if (!this.#closed) {
            this.#write(opcodes.close, Buffer.alloc(0));
            this.#closed = true;
            this.#socket.end();
            this.emit("close", null);
        }
    }

    #write(opcode, payload) {
        const mask = randomBytes(4);
        const masked = Buffer.from(payload);
        for (let i = 0; i < masked.length; ++i) {
            masked[i] ^= mask[i % 4];
        }
        this.#socket.write(Buffer.concat([frameHeader(opcode, payload.length), mask, masked]));
    }

    #read(bytes) {
        this.#unread = Buffer.concat([this.#unread, bytes]);
        for (let frame = parseFrame(this.#unread); frame; frame = parseFrame(this.#unread)) {
            this.#unread = this.#unread.subarray(frame.size);
            if (frame.opcode === opcodes.ping) {
                this.#write(opcodes.pong, frame.payload);
            } else if (frame.opcode === opcodes.close) {
                this.#end(new Error("the other end closed the WebSocket connection"));
                this.#socket.end();
            } else if (frame.opcode === opcodes.text || frame.opcode === opcodes.continuation) {
                this.#fragments.push(frame.payload);
                if (frame.fin) {
                    const message = Buffer.concat(this.#fragments).toString("utf8");
                    this.#fragments = [];
                    this.emit("message", message);
                }
            }
        }
    }

    #end(error) {
        if (!this.#closed) {
            this.#closed = true;
            this.emit("close", error);
        }
    }
}
