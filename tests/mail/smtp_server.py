#!/usr/bin/python3
"""A throw-away SMTP server for the mail tests.

Listens on 127.0.0.1 at a free port and prints "PORT <number>" once ready.
Offers STARTTLS with the given certificate and AUTH PLAIN/LOGIN for one user;
every message taken is written to the folder as <n>.eml with <n>.json holding
its envelope and the message as a mail reader decodes it (headers, text,
attachments written beside it as <n>.<part>.<file name>). Switches make it refuse recipients or drop the connection when
the message data starts or half-way through the message.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def parse_arguments():
    p = argparse.ArgumentParser()
    p.add_argument("--folder", required=True, help="where received messages are written")
    p.add_argument("--cert", help="certificate (PEM) for STARTTLS; without it no TLS is offered")
    p.add_argument("--key", help="private key (PEM) of the certificate")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--refuse-recipient", action="store_true", help="answer 550 to every RCPT")
    p.add_argument("--close-at-data", action="store_true", help="drop the connection at DATA")
    p.add_argument("--close-in-data", action="store_true",
                   help="drop the connection in the middle of the message, after some of its lines")
    return p.parse_args()


class Keeper:
    """Writes each message and its envelope to the folder."""

    def __init__(self, args):
        self.args = args
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.args.refuse_recipient:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.args.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        texts, attachments = [], []
        for number, part in enumerate(message.walk()):
            if part.is_multipart():
                continue
            if part.get_filename():
                name = "%s.%d.%s" % (base, number, os.path.basename(part.get_filename()))
                with open(name, "wb") as f:
                    f.write(part.get_payload(decode=True))
                attachments.append({"file": name, "filename": part.get_filename(),
                                    "type": part.get_content_type()})
            else:
                texts.append(part.get_content())
        with open(base + ".json", "w", encoding="utf-8") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "tls": session.ssl is not None,
                       "authenticated": bool(session.authenticated),
                       "headers": {k: str(v) for k, v in message.items()},
                       "texts": texts, "attachments": attachments}, f, ensure_ascii=False)
        return "250 Message accepted for delivery"


class DroppingSMTP(SMTP):
    async def smtp_DATA(self, arg):
        self.transport.close()


class DroppingMidMessageSMTP(SMTP):
    """Takes the message's first lines, then goes away without a reply."""

    async def smtp_DATA(self, arg):
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        for _ in range(20):
            await self._reader.readuntil(b"\r\n")
        self.transport.close()


def main():
    args = parse_arguments()
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False)  # the 535 reply comes from the server

    keeper = Keeper(args)
    kind = DroppingSMTP if args.close_at_data else DroppingMidMessageSMTP if args.close_in_data else SMTP

    def factory():
        return kind(keeper, hostname="test.invalid", tls_context=context,
                    require_starttls=context is not None,
                    authenticator=authenticator if args.user else None,
                    auth_required=bool(args.user), auth_require_tls=context is not None)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
