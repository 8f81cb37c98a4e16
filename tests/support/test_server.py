#!/usr/bin/python3
"""Local HTTP server for Quorvane's tests. Listens on 127.0.0.1 only (::1 with --ipv6).

Usage:
  test_server.py [--port N] [--log FILE] [--files DIR] [--blog] [--posts N] [--seed N] [--tls]
                 [--reason TEXT] [--ipv6] [--host NAME] [--misbehave stall|drip]

When it is ready it prints the port it listens on, alone on one line, to standard output.
It ends on SIGTERM/SIGINT, and by itself when the process that started it goes away.
HTTP/1.1 with keep-alive; every reply carries Content-Length unless a route says otherwise.
HEAD is answered like GET without the body.

  --port N     port to listen on (default 0: a free port chosen by the system)
  --log FILE   one line per request, written before the reply is sent:
               "METHOD TARGET HOST" (TARGET as sent, query included; HOST = the Host header)
  --files DIR  serve the files below DIR (the maker's site: /.soft/.quorvane/english.iang ...).
               A request for PATH is answered from DIR/PATH (as text/html when PATH ends in
               ".html", else application/octet-stream); when that file is missing, from
               DIR/PATH.nolength (same bytes, sent without Content-Length, then the connection
               closes) or DIR/PATH.redirect (302 to the URL that file holds).
  --blog       serve the generated test blog at "/" (below)
  --posts N    number of blog posts (default 300)
  --seed N     seed of the generated text (default 1); same seed, same bytes
  --tls        speak HTTPS with a self-signed certificate for 127.0.0.1 made at start-up by the
               openssl command (which no client trusts: for tests of the certificate check)
  --reason TEXT  the reason phrase of the status line of /raw/reason/ (default "OK")
  --ipv6       listen on ::1 instead; the blog's own address is then http://[::1]:PORT
  --host NAME  the blog's own address is http://NAME:PORT (its links are written so). Such a name
               resolves nowhere: a client reaches it with this server as its HTTP proxy
               (http_proxy=http://127.0.0.1:PORT), whose requests name the whole URL
  --misbehave stall|drip  every request outside /raw/ is logged and then answered by a site that
               has stopped: "stall" sends nothing at all for ten minutes, then closes; "drip" sends
               the headers of a 100000-byte reply and then one byte a second

Routes are tried in this order: /raw/..., then the files of --files, then the blog, else 404.
A request whose target is a whole URL (as a client sends it to a proxy) is answered from that
URL's path and query, whatever its host.

Raw routes (for the HTTP client's tests):
  /raw/ok                   200 text/plain "ok\\n"
  /raw/status/CODE          status CODE, body "status CODE\\n"
  /raw/redirect/N           302 to /raw/redirect/N-1 ... /raw/redirect/0 answers 200 "end of redirects\\n";
                            every response carries "X-Hop: N" and its own Content-Length
  /raw/redirect-to?url=U    302 to U (percent-encoded in the query)
  /raw/bytes/N              N bytes: byte i is i % 251; application/octet-stream (sent in pieces, so
                            N may be hundreds of MiB)
  /raw/slow/N?chunk=K&delay_ms=D   N bytes as /raw/bytes/N, K bytes (default 1024) every D ms (default 50)
  /raw/drop/N?delay_ms=D    announces N + 1000 bytes, sends N, waits D ms (default 0), closes the connection
  /raw/nolength/N           N bytes as /raw/bytes/N without Content-Length; the connection closes after them
  /raw/endless/D            200 application/octet-stream without Content-Length and without end:
                            64 KiB every D ms until the client hangs up (a query such as "?x.jpg"
                            makes it an image address)
  /raw/stall/S?body=K       sends nothing for S seconds, then closes; with body=K it first sends
                            the headers announcing K + 1000 bytes and K bytes, then stalls
  /raw/echo                 text/plain: the request line, then every request header "Name: value"

Raw routes that make a hostile or unusual site for a crawl (HTML pages with relative links):
  /raw/reason/              "200 " and the --reason text as its status line; links to other.html
  /raw/reason/other.html    a page
  /raw/names/               links to pages whose file names the downloader's log writes escaped:
  /raw/names/caf%C3%A9-doc  application/pdf
  /raw/names/it's           a page
  /raw/names/back%5Cslash   a page
  /raw/names/go/o'brien     302 to the same server under its other host name (localhost), /raw/names/o'brien
  /raw/names/o'brien        a page

The blog (--blog), a WordPress-like site whose own address is http://127.0.0.1:PORT (links
are absolute, as WordPress writes them):
  /                         home: the 10 newest posts, the special pages, monthly archives
  /YYYY/MM/                 monthly archive: every post of that month
  /YYYY/MM/SLUG/            post number 1..N (post 3's slug is percent-encoded UTF-8, "caf%c3%a9-...")
  /about/ /contact/         pages
  /links/                   links to another host name: http://localhost:PORT/elsewhere/
  /elsewhere/               a page (meant to be reached as localhost)
  /go/elsewhere/            302 to http://localhost:PORT/elsewhere/
  /old-post/                301 to post 1
  /missing-page/            linked from the home page, answers 404
  /plain-notes/             text/plain; charset=UTF-8
  /latin1-page/             a WordPress post page in ISO-8859-1 bytes (not valid UTF-8)
  /download/guide/          application/pdf (a page URL whose content type is not accepted)
  /wp-content/uploads/2020/05/guide.pdf           application/pdf
  /wp-content/uploads/YYYY/MM/photo-K.png         PNG, generated from K (width 8 + K % 9, height 6 + K % 5)
  /wp-content/uploads/YYYY/MM/snap-K.jpg          JPEG 24 x 16 (two pictures, chosen by K's parity)
  /wp-content/uploads/common/banner.jpg           JPEG 24 x 16, used by every post with images
  /wp-content/themes/quill/style.css, /wp-includes/js/jquery/jquery.min.js
  /category/SLUG/ /tag/SLUG/ /author/admin/ /feed/ /comments/feed/ /wp-login.php /xmlrpc.php
  /robots.txt               allows everything
  /?p=K                     301 to post K (WordPress's short link)
  Any other blog path with a query is answered as the same path without it (/?s=x, ?replytocom=).
Every post links to its category, tags, author, feed, a "?replytocom=" reply link and its
neighbours. Posts come in three markups (post number % 3): 0 double-quoted classes
(" entry-title\\" ", " entry-content\\" ", "<!-- end of .post-entry -->"), 1 single-quoted classes
and a sharing box after the content, 2 class="entry-title" without a leading blank and the
"<!-- start content -->" comments. Posts whose number % 10 == 7 are short (about 20 words).
Posts whose number % 4 == 1 hold images: photo-K.png, snap-K.jpg?ver=2 behind a data: src, the
common banner, and an inline data: image.
"""

import argparse
import base64
import datetime
import http.server
import os
import random
import shutil
import signal
import socket
import ssl
import subprocess
import socketserver
import struct
import sys
import tempfile
import threading
import time
import unicodedata
import urllib.parse
import zlib

# Two 24 x 16 baseline JPEG pictures; their encoded forms share the first 9 lines.
_JPEG_COMMON = (
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIs"
    "IxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/2wBDAQkJCQwLDBgNDRgyIRwhMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIy"
    "MjIyMjIyMjIyMjIyMjIyMjIyMjIyMjIyMjL/wAARCAAQABgDASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAA"
    "AAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAk"
    "M2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKT"
    "lJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QA"
    "HwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdh"
    "cRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVmZ2hp"
    "anN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk")
JPEG_A = base64.b64decode(_JPEG_COMMON + (
    "5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDza20Tp8tbFtonT5a6620Tp8lbFtonT5K6a+aeZ52V5ztqcjba"
    "J0+WivRrbROnyUV5U8013PvcNnP7tan/2Q=="))
JPEG_B = base64.b64decode(_JPEG_COMMON + (
    "5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDlbbROnyVsW2idPkrrrbROny1sW2idPlr2K+aeZ3ZXnO2p4vrG"
    "if8AE8uPl/u/+giivR9Y0T/ieXHyf3f/AEEUV20809yOvRHzOLzn/aq2v25fmz//2Q=="))

PDF_BYTES = (b"%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
             b"2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
             b"3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
             b"trailer<</Root 1 0 R>>\n%%EOF\n")


def make_png(k):
    """A small RGB PNG whose size and colours follow from k."""
    width, height = 8 + k % 9, 6 + k % 5
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(
            bytes(((x * 29 + k * 7) % 256, (y * 41 + k * 13) % 256, (k * 53) % 256)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


# ---------------------------------------------------------------------------------------------
# The generated blog

WORDS = (
    "the a of and to in that it with as for on was at by from this but not they we you have "
    "been more than when which their about into over after before while where under between "
    "morning evening street market garden kitchen river bridge window letter journey station "
    "harbour village mountain coffee bread recipe season winter summer spring autumn light "
    "old new small quiet bright long slow careful honest simple warm cold early late "
    "walked wrote cooked noticed remembered found opened carried returned waited listened "
    "café jalapeño crème brûlée façade naïve résumé piñata mañana niño año über Zürich "
    "São Paulo Kraków Łódź Dvořák smörgåsbord Ærøskøbing señora déjà vu fiancée jalapeños "
    "€5 —"
).split()

TITLE_WORDS = (
    "Notes Letters Mornings Recipes Walks Journeys Harbours Gardens Rivers Markets Seasons "
    "Kitchens Bridges Stations Villages Mountains Windows Evenings Winters Summers "
    "Café Crème Mañana Zürich Kraków Piñatas Niños Façades"
).split()

CATEGORIES = [("travel", "Travel"), ("cooking", "Cooking"), ("notes", "Notes"), ("música", "Música")]
TAGS = [("summer", "summer"), ("coffee", "coffee"), ("rivers", "rivers"), ("años", "años"),
        ("bread", "bread"), ("letters", "letters")]
BLOG_NAME = "Cuaderno de viaje — a travel notebook"


def ascii_slug(text):
    plain = unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode("ascii").lower()
    return "-".join("".join(c if c.isalnum() else " " for c in plain).split())


def url_slug(text):
    """WordPress keeps non-ASCII letters in slugs and percent-encodes them in lower case."""
    return urllib.parse.quote(text, safe="-").lower()


class Post:
    def __init__(self, number, seed):
        self.number = number
        rng = random.Random(seed * 1000003 + number)
        words = [rng.choice(TITLE_WORDS) for _ in range(rng.randint(2, 4))]
        self.title = " ".join(words) + " " + rng.choice(["in spring", "and coffee", "at dawn", "en el río",
                                                         "for beginners", "of the old town", "con amigos"])
        start = datetime.datetime(2019, 1, 5, 8, 0, 0)
        self.date = start + datetime.timedelta(days=3 * (number - 1), minutes=rng.randint(0, 600))
        if number == 3:
            self.title = "Café y mañana en Kraków"
            self.slug = url_slug("café-y-mañana-en-kraków-3")
        else:
            self.slug = ascii_slug(self.title) + "-" + str(number)
        self.path = "/%04d/%02d/%s/" % (self.date.year, self.date.month, self.slug)
        self.category = CATEGORIES[number % len(CATEGORIES)]
        self.tags = [TAGS[number % len(TAGS)], TAGS[(number * 7 + 1) % len(TAGS)]]
        self.variant = number % 3
        self.short = number % 10 == 7
        self.has_images = number % 4 == 1


class Blog:
    def __init__(self, posts, seed, port, host="127.0.0.1"):
        self.seed = seed
        self.site = "http://%s:%d" % (host, port)
        self.other_host = "http://localhost:%d" % port
        self.posts = [Post(n, seed) for n in range(1, posts + 1)]
        self.by_path = {urllib.parse.unquote(p.path): p for p in self.posts}
        self.months = {}
        for p in self.posts:
            self.months.setdefault("/%04d/%02d/" % (p.date.year, p.date.month), []).append(p)
        self.cache = {}
        self.cache_lock = threading.Lock()

    # -- text ------------------------------------------------------------------------------

    def sentence(self, rng):
        words = [rng.choice(WORDS) for _ in range(rng.randint(7, 16))]
        words[0] = words[0][:1].upper() + words[0][1:]
        if rng.random() < 0.2:
            words.insert(rng.randint(1, len(words) - 1), "“" + rng.choice(WORDS) + "”")
        return " ".join(words) + rng.choice([".", ".", ".", "?", "!", "…"])

    def paragraph(self, rng, sentences):
        return " ".join(self.sentence(rng) for _ in range(sentences))

    def post_body(self, post):
        rng = random.Random(self.seed * 7919 + post.number)
        s = self.site
        parts = []
        if post.short:
            parts.append("<p>" + self.paragraph(rng, 2) + "</p>")
        else:
            for i in range(rng.randint(4, 10)):
                if i == 2:
                    parts.append("<h2>" + " ".join(rng.choice(TITLE_WORDS) for _ in range(2)) + "</h2>")
                text = self.paragraph(rng, rng.randint(3, 6))
                if i == 1:
                    other = self.posts[(post.number * 13) % len(self.posts)]
                    text += ' See also <a href="%s%s">%s</a>.' % (s, other.path, other.title)
                if i == 3:
                    text = "<strong>" + text[:40] + "</strong>" + text[40:]
                parts.append("<p>" + text + "</p>")
                if i == 4:
                    parts.append("<ul><li>" + self.sentence(rng) + "</li><li>" + self.sentence(rng) + "</li></ul>")
                if i == 5:
                    parts.append("<blockquote><p><em>" + self.sentence(rng) + "</em></p></blockquote>")
        if post.has_images:
            folder = "/wp-content/uploads/%04d/%02d/" % (post.date.year, post.date.month)
            k = post.number
            images = [
                '<figure class="wp-block-image"><img loading="lazy" width="%d" height="%d" src="%s%sphoto-%d.png" '
                'alt="Photo %d" class="wp-image-%d"/></figure>' % (8 + k % 9, 6 + k % 5, s, folder, k, k, k),
                '<p><img src="data:image/gif;base64,R0lGODlhAQABAAAAACw=" data-src="%s%ssnap-%d.jpg?ver=2" '
                'alt="Snap"></p>' % (s, folder, k),
                '<p><img src="%s/wp-content/uploads/common/banner.jpg" alt="Banner"></p>' % s,
                '<p><img src="data:image/png;base64,iVBORw0KGgo=" alt="inline"></p>',
            ]
            parts.insert(1, images[0])
            parts.insert(3, images[1])
            parts.append(images[2])
            parts.append(images[3])
        return "\n".join(parts)

    # -- page frame ------------------------------------------------------------------------

    def head(self, title, body_class):
        s = self.site
        return (
            '<!DOCTYPE html>\n<html lang="en-US">\n<head>\n<meta charset="UTF-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            "<title>%s</title>\n"
            "<link rel='stylesheet' id='quill-style-css' href='%s/wp-content/themes/quill/style.css?ver=5.8' "
            "type='text/css' media='all' />\n"
            '<link rel="alternate" type="application/rss+xml" title="%s &raquo; Feed" href="%s/feed/" />\n'
            "<link rel='https://api.w.org/' href='%s/wp-json/' />\n"
            "<script type='text/javascript' src='%s/wp-includes/js/jquery/jquery.min.js?ver=3.6.0' "
            "id='jquery-core-js'></script>\n"
            "<script>window.quill = {\"ajax\": \"%s/wp-admin/admin-ajax.php\"};</script>\n"
            "<style>body{font-family:Georgia,serif}.entry-title{font-size:2em}</style>\n"
            '</head>\n<body class="%s">\n<div id="page" class="site">\n'
            '<header id="masthead" class="site-header"><p class="site-title"><a href="%s/" rel="home">%s</a></p>\n'
            '<nav id="site-navigation" class="main-navigation"><ul id="primary-menu" class="menu">'
            '<li><a href="%s/">Home</a></li><li><a href="%s/about/">About</a></li>'
            '<li><a href="%s/contact/">Contact</a></li><li><a href="%s/links/">Links</a></li></ul>\n'
            '<form role="search" method="get" class="search-form" action="%s/"><input type="search" name="s">'
            "</form></nav></header>\n"
            '<div id="content" class="site-content">\n'
        ) % (title, s, BLOG_NAME, s, s, s, s, body_class, s, BLOG_NAME, s, s, s, s, s)

    def sidebar_and_foot(self):
        s = self.site
        months = "".join('<li><a href="%s%s">%s</a></li>' % (s, m, m.strip("/").replace("/", "-"))
                         for m in sorted(self.months, reverse=True))
        cats = "".join('<li class="cat-item"><a href="%s/category/%s/">%s</a></li>' % (s, url_slug(c[0]), c[1])
                       for c in CATEGORIES)
        tags = " ".join('<a href="%s/tag/%s/" class="tag-cloud-link">%s</a>' % (s, url_slug(t[0]), t[1])
                        for t in TAGS)
        return (
            '</div><!-- #content -->\n<aside id="secondary" class="widget-area">\n'
            '<section class="widget widget_archive"><h2 class="widget-title">Archives</h2><ul>%s</ul></section>\n'
            '<section class="widget widget_categories"><h2 class="widget-title">Categories</h2><ul>%s</ul></section>\n'
            '<section class="widget widget_tag_cloud"><h2 class="widget-title">Tags</h2><div class="tagcloud">%s</div>'
            "</section>\n"
            '<section class="widget widget_meta"><h2 class="widget-title">Meta</h2><ul>'
            '<li><a href="%s/wp-login.php">Log in</a></li><li><a href="%s/feed/">Entries feed</a></li>'
            '<li><a href="%s/comments/feed/">Comments feed</a></li><li><a href="%s/xmlrpc.php?rsd">RSD</a></li>'
            "</ul></section>\n</aside>\n"
            '<footer id="colophon" class="site-footer"><div class="site-info">Proudly powered by WordPress'
            "</div></footer>\n</div><!-- #page -->\n</body>\n</html>\n"
        ) % (months, cats, tags, s, s, s, s)

    def post_page(self, post):
        s = self.site
        url = s + post.path
        date = post.date.strftime("%B %d, %Y").replace(" 0", " ")
        tags = ", ".join('<a href="%s/tag/%s/" rel="tag">%s</a>' % (s, url_slug(t[0]), t[1]) for t in post.tags)
        cat = '<a href="%s/category/%s/" rel="category tag">%s</a>' % (s, url_slug(post.category[0]), post.category[1])
        meta = ('<div class="entry-meta"><span class="posted-on">Posted on <a href="%s" rel="bookmark">'
                '<time class="entry-date published" datetime="%s">%s</time></a></span> by '
                '<span class="author vcard"><a class="url fn n" href="%s/author/admin/">admin</a></span></div>'
                % (url, post.date.isoformat(), date, s))
        body = self.post_body(post)
        n = post.number
        if post.variant in (0, 1):
            template = (
                '<article id="post-%d" class="post-%d post type-post status-publish format-standard hentry">\n'
                '<header class="entry-header"><h1 class="post-title entry-title" itemprop="headline">%s</h1>%s</header>\n'
                '<div class="post-body entry-content" id="c">\n%s\n</div>SHARE\n'
                '<footer class="entry-footer">Posted in %s. Tagged %s.</footer>\n</article>\n'
            )
            if post.variant == 0:
                template = template.replace("SHARE", "<!-- end of .post-entry -->")
            else:  # the same markup with single quotes, and a sharing box behind the content
                template = template.replace('"', "'").replace("SHARE", (
                    "\n<div class='sharedaddy sd-sharing-enabled'><h3 class='sd-title'>Share this:</h3>"
                    "<a href='%s?share=twitter' class='share-twitter'>Twitter</a></div>") % url.replace("%", "%%"))
            article = template % (n, n, post.title, meta, body, cat, tags)
        else:
            article = (
                '<article id="post-%d" class="post-%d post type-post hentry">\n'
                '<h1 class="entry-title">%s</h1>%s\n'
                '<!-- start content --><div class="entry-content">\n%s\n</div><!-- end content -->\n'
                '<div class="entry-tags">Posted in %s. Tagged %s.</div>\n</article>\n'
            ) % (n, n, post.title, meta, body, cat, tags)
        prev_link = next_link = ""
        if n > 1:
            p = self.posts[n - 2]
            prev_link = '<div class="nav-previous"><a href="%s%s" rel="prev">%s</a></div>' % (s, p.path, p.title)
        if n < len(self.posts):
            p = self.posts[n]
            next_link = '<div class="nav-next"><a href="%s%s" rel="next">%s</a></div>' % (s, p.path, p.title)
        comments = (
            '<div id="comments" class="comments-area"><h2 class="comments-title">2 thoughts on &ldquo;%s&rdquo;</h2>'
            '<ol class="comment-list"><li class="comment"><p>Qué bonito, gracias.</p>'
            '<a rel="nofollow" class="comment-reply-link" href="%s?replytocom=%d#respond">Reply</a></li></ol></div>\n'
        ) % (post.title, url, 100 + n)
        return (self.head("%s | %s" % (post.title, BLOG_NAME),
                          "post-template-default single single-post postid-%d" % n)
                + '<main id="main" class="site-main">\n' + article
                + '<nav class="navigation post-navigation">' + prev_link + next_link + "</nav>\n"
                + comments + "</main>\n" + self.sidebar_and_foot())

    def wp_page(self, title, body_html, slug):
        article = (
            '<article id="post-%s" class="page type-page status-publish hentry">\n'
            '<header class="entry-header"><h1 class="page-title entry-title" itemprop="headline">%s</h1></header>\n'
            '<div class="page-body entry-content" id="c">\n%s\n</div><!-- end of .post-entry -->\n</article>\n'
        ) % (slug, title, body_html)
        return (self.head("%s | %s" % (title, BLOG_NAME), "page-template-default page")
                + '<main id="main" class="site-main">\n' + article + "</main>\n" + self.sidebar_and_foot())

    def listing(self, title, posts, body_class):
        s = self.site
        items = []
        for p in posts:
            rng = random.Random(self.seed * 104729 + p.number)
            items.append(
                '<article id="post-%d" class="post-%d post type-post hentry">'
                '<header class="entry-header"><h2 class="entry-title"><a href="%s%s" rel="bookmark">%s</a></h2></header>'
                '<div class="entry-summary"><p>%s</p></div></article>'
                % (p.number, p.number, s, p.path, p.title, self.sentence(rng)))
        full_title = title if title == BLOG_NAME else "%s | %s" % (title, BLOG_NAME)
        return (self.head(full_title, body_class)
                + '<main id="main" class="site-main">\n<header class="page-header"><h1 class="page-title">%s</h1>'
                  "</header>\n" % title
                + "\n".join(items) + "\n</main>\n" + self.sidebar_and_foot())

    def home(self):
        s = self.site
        newest = list(reversed(self.posts[-10:]))
        special = (
            '<section class="widget"><h2 class="widget-title">Miscellaneous</h2><ul>'
            '<li><a href="%s/old-post/">An old address</a></li>'
            '<li><a href="%s/missing-page/">A page that is gone</a></li>'
            '<li><a href="%s/plain-notes/">Plain notes</a></li>'
            '<li><a href="%s/latin1-page/">Old page</a></li>'
            '<li><a href="%s/download/guide/">The guide</a></li>'
            '<li><a href="%s/wp-content/uploads/2020/05/guide.pdf">The guide (PDF)</a></li>'
            '<li><a href="%s/go/elsewhere/">Elsewhere</a></li>'
            '<li><a href="%s/?p=5">Short link</a></li>'
            '<li><a href="%s/author/admin/">About the author</a></li>'
            "</ul></section>\n"
        ) % ((s,) * 9)
        page = self.listing(BLOG_NAME, newest, "home blog")
        return page.replace('<aside id="secondary" class="widget-area">\n',
                            '<aside id="secondary" class="widget-area">\n' + special, 1)

    def latin1_page(self):
        text = ("<p>Año de nieves, año de bienes: la señora cocinó piñones en el jardín.</p>"
                "<p>Ésta es una página antigua, escrita en ISO-8859-1, con acentos y eñes.</p>")
        page = self.wp_page("Página antigua", text, "latin1")
        page = page.replace('<meta charset="UTF-8">', '<meta charset="ISO-8859-1">')
        return page.encode("latin-1", "replace")

    def feed(self):
        s = self.site
        items = "".join("<item><title>%s</title><link>%s%s</link></item>" % (p.title, s, p.path)
                        for p in reversed(self.posts[-10:]))
        return ('<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel><title>%s</title>'
                "<link>%s/</link>%s</channel></rss>\n" % (BLOG_NAME, s, items)).encode("utf-8")

    # -- routing ---------------------------------------------------------------------------

    def route(self, path, query):
        """(status, headers, body) for a blog path, or None. Only "/?p=K" looks at the query."""
        html = "text/html; charset=UTF-8"
        s = self.site
        shortlink = query.get("p", [""])[0]
        if path == "/" and shortlink.isdigit() and 1 <= int(shortlink) <= len(self.posts):
            return 301, {"Location": s + self.posts[int(shortlink) - 1].path}, b""
        with self.cache_lock:
            hit = self.cache.get(path)
        if hit is not None:
            return hit
        result = self.route_uncached(path, html, s)
        if result is not None and result[0] == 200:
            with self.cache_lock:
                self.cache[path] = result
        return result

    def route_uncached(self, path, html, s):
        if path == "/":
            return 200, {"Content-Type": html}, self.home().encode("utf-8")
        if path in self.by_path:
            return 200, {"Content-Type": html}, self.post_page(self.by_path[path]).encode("utf-8")
        if path in self.months:
            title = "Month: " + path.strip("/").replace("/", "-")
            return 200, {"Content-Type": html}, self.listing(title, self.months[path], "archive date").encode("utf-8")
        if path == "/old-post/":
            return 301, {"Location": s + self.posts[0].path}, b""
        if path == "/go/elsewhere/":
            return 302, {"Location": self.other_host + "/elsewhere/"}, b""
        if path == "/plain-notes/":
            return 200, {"Content-Type": "text/plain; charset=UTF-8"}, \
                "Plain notes — año, café, Zürich.\nSecond line of the notes.\n".encode("utf-8")
        if path == "/latin1-page/":
            return 200, {"Content-Type": "text/html; charset=ISO-8859-1"}, self.latin1_page()
        if path in ("/download/guide/", "/wp-content/uploads/2020/05/guide.pdf"):
            return 200, {"Content-Type": "application/pdf"}, PDF_BYTES
        if path in ("/feed/", "/comments/feed/"):
            return 200, {"Content-Type": "application/rss+xml; charset=UTF-8"}, self.feed()
        if path == "/robots.txt":
            return 200, {"Content-Type": "text/plain"}, b"User-agent: *\nDisallow:\n"
        if path == "/wp-content/themes/quill/style.css":
            return 200, {"Content-Type": "text/css"}, b"body{margin:0}\n.entry-title{font-weight:bold}\n"
        if path == "/wp-includes/js/jquery/jquery.min.js":
            return 200, {"Content-Type": "application/javascript"}, b"window.jQuery=function(){};\n"
        if path.startswith("/wp-content/uploads/"):
            return self.image(path)
        pages = {
            "/about/": ("About", "<p>" + self.paragraph(random.Random(self.seed), 5) + "</p>"),
            "/contact/": ("Contact", "<p>Write to the señora at the café in Zürich — every letter is read.</p>"),
            "/links/": ("Links", '<p>Friends of the notebook: <a href="%s/elsewhere/">the same notebook under '
                                 'another name</a> and <a href="%s/about/">the about page</a>.</p>'
                        % (self.other_host, s)),
            "/elsewhere/": ("Elsewhere", "<p>This page is meant to be reached through another host name.</p>"),
            "/wp-login.php": ("Log in", "<p>Username or email address.</p>"),
            "/xmlrpc.php": ("XML-RPC", "<p>XML-RPC server accepts POST requests only.</p>"),
            "/author/admin/": ("admin", "<p>Posts by admin.</p>"),
        }
        if path in pages:
            title, body = pages[path]
            return 200, {"Content-Type": html}, self.wp_page(title, body, path.strip("/")).encode("utf-8")
        for prefix, table in (("/category/", CATEGORIES), ("/tag/", TAGS)):
            if path.startswith(prefix):
                slug = path[len(prefix):].strip("/")
                for key, name in table:
                    if slug == key:
                        if prefix == "/category/":
                            chosen = [p for p in self.posts if p.category[0] == key]
                        else:
                            chosen = [p for p in self.posts if any(t[0] == key for t in p.tags)]
                        return 200, {"Content-Type": html}, \
                            self.listing(name, chosen[-20:], "archive").encode("utf-8")
        return None

    def image(self, path):
        name = path.rsplit("/", 1)[-1]
        if path == "/wp-content/uploads/common/banner.jpg":
            return 200, {"Content-Type": "image/jpeg"}, JPEG_A
        stem, _, ext = name.rpartition(".")
        kind, _, number = stem.rpartition("-")
        if not number.isdigit():
            return None
        k = int(number)
        if kind == "photo" and ext == "png":
            return 200, {"Content-Type": "image/png"}, make_png(k)
        if kind == "snap" and ext in ("jpg", "jpeg"):
            return 200, {"Content-Type": "image/jpeg"}, JPEG_A if k % 2 == 0 else JPEG_B
        return None


# ---------------------------------------------------------------------------------------------
# The server

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QuorvaneTestServer/1.0"
    # Headers and body go out in separate writes; with Nagle on, each reply would wait for
    # the client's delayed ACK (about 40 ms).
    disable_nagle_algorithm = True

    def log_message(self, format, *args):  # quiet: the request log file says what came
        pass

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        self.server.log_request_line(self.command, self.path, self.headers.get("Host", ""))
        split = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(split.path)
        query = urllib.parse.parse_qs(split.query)
        if self.server.misbehave and not path.startswith("/raw/"):
            self.misbehave(send_body)
        elif path.startswith("/raw/"):
            if self.raw(path, query, send_body):
                return
        elif self.server.files_dir is not None and self.file(path, send_body):
            return
        elif self.server.blog is not None:
            result = self.server.blog.route(path, query)
            if result is not None:
                self.reply(*result, send_body=send_body)
                return
        self.reply(404, {"Content-Type": "text/html; charset=UTF-8"},
                   b"<html><head><title>Not Found</title></head><body><h1>Not Found</h1></body></html>\n",
                   send_body=send_body)

    def misbehave(self, send_body):
        if self.server.misbehave == "drip":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.flush()
            for _ in range(600 if send_body else 0):
                time.sleep(1)
                self.wfile.write(b"x")
                self.wfile.flush()
        else:
            time.sleep(600)
        self.close_connection = True

    def reply(self, status, headers, body, send_body=True):
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def html_page(self, status, text, send_body, reason=None):
        body = ("<html><head><title>%s</title></head><body><p>%s</p></body></html>\n" % (status, text)).encode()
        self.send_response_only(status, reason)
        self.send_header("Server", self.version_string())
        self.send_header("Date", self.date_time_string())
        self.send_header("Content-Type", "text/html; charset=UTF-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def reply_without_length(self, body, send_body):
        """The end of the body is told by closing the connection. `body` is the bytes, or the
        length of a pattern body."""
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        self.end_headers()
        if send_body:
            if isinstance(body, int):
                write_pattern(self.wfile, body)
            else:
                self.wfile.write(body)
        self.close_connection = True

    def file(self, path, send_body):
        root = os.path.realpath(self.server.files_dir)
        full = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if not (full == root or full.startswith(root + os.sep)):
            return False
        for suffix in ("", ".nolength", ".redirect"):
            if os.path.isfile(full + suffix):
                with open(full + suffix, "rb") as f:
                    body = f.read()
                break
        else:
            return False
        if suffix == ".redirect":
            self.reply(302, {"Location": body.decode("utf-8").strip(), "Content-Type": "text/plain"}, b"moved\n",
                       send_body)
        elif suffix == ".nolength":
            self.reply_without_length(body, send_body)
        else:
            kind = "text/html; charset=UTF-8" if path.endswith(".html") else "application/octet-stream"
            self.reply(200, {"Content-Type": kind}, body, send_body)
        return True

    def raw(self, path, query, send_body):
        parts = path.strip("/").split("/")
        name = parts[1] if len(parts) > 1 else ""
        arg = parts[2] if len(parts) > 2 else ""
        number = int(arg) if arg.isdigit() else None

        def q(key, default):
            values = query.get(key)
            return int(values[0]) if values and values[0].isdigit() else default

        if name == "ok" and len(parts) == 2:
            self.reply(200, {"Content-Type": "text/plain"}, b"ok\n", send_body)
        elif name == "status" and number is not None and 100 <= number <= 999:
            self.reply(number, {"Content-Type": "text/plain"}, b"status %d\n" % number, send_body)
        elif name == "redirect" and number is not None:
            if number == 0:
                self.reply(200, {"Content-Type": "text/plain", "X-Hop": "0"}, b"end of redirects\n", send_body)
            else:
                self.reply(302, {"Location": "/raw/redirect/%d" % (number - 1), "X-Hop": str(number),
                                 "Content-Type": "text/plain"}, b"hop %d\n" % number, send_body)
        elif name == "redirect-to" and "url" in query:
            self.reply(302, {"Location": query["url"][0], "Content-Type": "text/plain"}, b"moved\n", send_body)
        elif name == "bytes" and number is not None:
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(number))
            self.end_headers()
            if send_body:
                write_pattern(self.wfile, number)
        elif name == "slow" and number is not None:
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(number))
            self.end_headers()
            if send_body:
                chunk, delay = max(1, q("chunk", 1024)), q("delay_ms", 50) / 1000.0
                body = pattern_bytes(number)
                for start in range(0, number, chunk):
                    self.wfile.write(body[start:start + chunk])
                    self.wfile.flush()
                    if start + chunk < number:
                        time.sleep(delay)
        elif name == "drop" and number is not None:
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(number + 1000))
            self.end_headers()
            if send_body:
                self.wfile.write(pattern_bytes(number))
                self.wfile.flush()
                time.sleep(q("delay_ms", 0) / 1000.0)
            self.close_connection = True
        elif name == "stall" and number is not None:
            body = q("body", -1)
            if body >= 0:
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(body + 1000))
                self.end_headers()
                self.wfile.write(pattern_bytes(body))
                self.wfile.flush()
            time.sleep(number)
            self.close_connection = True
        elif name == "endless" and number is not None:
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            if send_body:
                block = pattern_bytes(65536)
                try:
                    while True:
                        self.wfile.write(block)
                        self.wfile.flush()
                        time.sleep(number / 1000.0)
                except (ConnectionError, OSError):
                    pass
        elif name == "nolength" and number is not None:
            self.reply_without_length(number, send_body)
        elif name == "reason" and len(parts) == 2:
            self.html_page(200, 'Status text <a href="other.html">other</a>', send_body, reason=self.server.reason)
        elif name in ("reason", "names") and parts[2:] in (["other.html"], ["it's"], ["back\\slash"], ["o'brien"]):
            self.html_page(200, "A page named " + parts[2], send_body)
        elif name == "names" and len(parts) == 2:
            links = "".join('<a href="%s">%s</a> ' % (href, href) for href in
                            ("caf%C3%A9-doc", "it's", "back%5Cslash", "go/o'brien"))
            self.html_page(200, "Names " + links, send_body)
        elif name == "names" and parts[2:] == ["café-doc"]:
            self.reply(200, {"Content-Type": "application/pdf"}, PDF_BYTES, send_body)
        elif name == "names" and parts[2:] == ["go", "o'brien"]:
            other = "http://localhost:%d/raw/names/o'brien" % self.server.server_address[1]
            self.reply(302, {"Location": other, "Content-Type": "text/plain"}, b"moved\n", send_body)
        elif name == "echo" and len(parts) == 2:
            lines = [self.requestline] + ["%s: %s" % (k, v) for k, v in self.headers.items()]
            self.reply(200, {"Content-Type": "text/plain; charset=UTF-8"},
                       ("\n".join(lines) + "\n").encode("utf-8", "replace"), send_body)
        else:
            return False
        return True


def pattern_bytes(n):
    block = bytes(range(251))
    return (block * (n // 251 + 1))[:n]


def write_pattern(wfile, n):
    """pattern_bytes(n) written in pieces of whole periods, never held at once."""
    block = bytes(range(251)) * 261
    while n > 0:
        piece = block if n >= len(block) else block[:n]
        wfile.write(piece)
        n -= len(piece)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128

    def __init__(self, port, files_dir, log_path, reason="OK", ipv6=False, misbehave=None):
        if ipv6:
            self.address_family = socket.AF_INET6
        super().__init__(("::1" if ipv6 else "127.0.0.1", port), Handler)
        self.files_dir = files_dir
        self.reason = reason
        self.misbehave = misbehave
        self.blog = None
        self.log_lock = threading.Lock()
        self.log_file = open(log_path, "a", encoding="utf-8") if log_path else None

    def log_request_line(self, method, target, host):
        if self.log_file is None:
            return
        with self.log_lock:
            self.log_file.write("%s %s %s\n" % (method, target, host))
            self.log_file.flush()

    def handle_error(self, request, client_address):
        # A client that hangs up mid-reply is part of the tests, not an error.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def self_signed_context():
    folder = tempfile.mkdtemp(prefix="quorvane-tls-")
    try:
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                        "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        return context
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def watch_parent(parent):
    while True:
        if os.getppid() != parent:
            os._exit(0)
        time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser(description="Local HTTP server for Quorvane's tests (127.0.0.1 only).")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log")
    parser.add_argument("--files")
    parser.add_argument("--blog", action="store_true")
    parser.add_argument("--posts", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--reason", default="OK")
    parser.add_argument("--ipv6", action="store_true")
    parser.add_argument("--host")
    parser.add_argument("--misbehave", choices=("stall", "drip"))
    args = parser.parse_args()

    server = Server(args.port, args.files, args.log, args.reason, args.ipv6, args.misbehave)
    port = server.server_address[1]
    if args.tls:
        server.socket = self_signed_context().wrap_socket(server.socket, server_side=True)
    if args.blog:
        own_host = args.host or ("[::1]" if args.ipv6 else "127.0.0.1")
        server.blog = Blog(max(1, args.posts), args.seed, port, own_host)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    print(port, flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
