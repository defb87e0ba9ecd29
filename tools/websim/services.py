"""What the double answers: the library service (actions on one port, apps on another) and
the user service, from the sample catalogue and a little state (accounts, sessions, SMS codes,
praises, collections). Every operation takes the parsed JSON body and returns (HTTP status,
reply object). Signatures are checked before these run."""

import secrets
import threading

from catalogue import page_of

OK = "0000"
NOT_FOUND = "4200"


def reply(status, info, **more):
    out = {"status": status, "info": info}
    out.update(more)
    return out


def text(data, key):
    value = data.get(key)
    return "" if value is None else str(value)


def number(data, key, default=None):
    """A member sent as a JSON string or number; default when absent; ValueError when not a number."""
    if key not in data:
        return default
    return int(str(data[key]).strip())


class Services:
    def __init__(self, catalogue, sms_code):
        self.catalogue = catalogue
        self.sms_code = sms_code
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        with self.lock:
            self.users = {u["userName"]: dict(u) for u in self.catalogue.users}
            self.next_user_id = max([u["userId"] for u in self.catalogue.users] + [1000]) + 1
            self.sessions = {}  # token -> user id
            self.sms = {}  # phone text -> code sent
            self.praise = {a["id"]: a["praise"] for a in self.catalogue.actions}
            self.praised = set()  # (action id, user id)
            self.collected = set()  # (action id, user id)

    def add_user(self, name, password):
        with self.lock:
            if name in self.users:
                return self.users[name]["userId"]
            user = {"userId": self.next_user_id, "userName": name, "password": password}
            self.next_user_id += 1
            self.users[name] = user
            return user["userId"]

    # ---- library service, actions (port 8080) ----

    def library(self, path, data):
        handlers = {
            "/qor/action/getListByPage": lambda d: self.action_list(d, "date"),
            "/qor/action/getListByPageHost": lambda d: self.action_list(d, "praise"),
            "/qor/action/getListByPageComment": lambda d: self.action_list(d, "comments"),
            "/qor/action/detail": self.action_detail,
            "/qor/action/praise": self.action_praise,
            "/qor/collect/add": self.collect_add,
            "/qor/collect/cancel": self.collect_cancel,
            "/qor/collect/find": self.collect_find,
        }
        return self._run(handlers, path, data)

    def apps(self, path, data):
        return self._run({"/opencenter/app/accessGetListByPage": self.app_list}, path, data)

    def user(self, path, data):
        handlers = {
            "/qor/user/login": self.login,
            "/qor/user/register": self.register,
            "/qor/user/loginOut": self.logout,
            "/qor/user/fopassword": self.reset_mail,
            "/qor/user/rpasswordPhone": self.reset_by_phone,
            "/qor/system/getSmsCode": self.send_sms,
            "/qor/system/verifySms": self.verify_sms,
            "/qor/user/check": self.check_user,
            "/qor/action/detailById": self.names_by_id,
        }
        return self._run(handlers, path, data)

    def handles(self, service, path):
        probe = {"library": self.library, "apps": self.apps, "user": self.user}[service]
        return probe(path, None) is not None

    def _run(self, handlers, path, data):
        handler = handlers.get(path)
        if handler is None:
            return None
        if data is None:
            return True
        try:
            with self.lock:
                return 200, handler(data)
        except ValueError as e:
            return 400, reply(False, "4000", message="bad member: %s" % e)

    def _paging(self, data):
        page = max(number(data, "page", 1), 1)
        size = number(data, "pageSize", 10)
        if size < 1:
            raise ValueError("pageSize")
        return page, size

    def action_list(self, data, order):
        kind = number(data, "actionType")
        page, size = self._paging(data)
        items = [a for a in self.catalogue.actions if kind is None or a["type"] == kind]
        if order == "date":
            items.sort(key=lambda a: -a["date"])
        elif order == "praise":
            items.sort(key=lambda a: -self.praise[a["id"]])
        else:
            items.sort(key=lambda a: -a["comments"])
        shown, total = page_of(items, page, size)
        models = [self.catalogue.action_model(a, self.praise[a["id"]]) for a in shown]
        return reply(True, OK, totalPage=total, models=models)

    def app_list(self, data):
        kind = number(data, "actionType")
        page, size = self._paging(data)
        items = [a for a in self.catalogue.apps if kind is None or a["type"] == kind]
        shown, total = page_of(items, page, size)
        return reply(True, OK, totalPage=total, models=[self.catalogue.app_model(a) for a in shown])

    def action_detail(self, data):
        action_id = number(data, "actionId")
        user_id = number(data, "userId", 0)
        if action_id is None or self.catalogue.action(action_id) is None:
            return reply(False, NOT_FOUND)
        models = {"actionId": action_id, "actionPraiseTime": self.praise[action_id],
                  "isPraise": 1 if (action_id, user_id) in self.praised else 0}
        return reply(True, OK, models=models)

    def action_praise(self, data):
        action_id = number(data, "praiseObjectId")
        user_id = number(data, "praiseUserId", 0)
        if action_id is None or self.catalogue.action(action_id) is None or (action_id, user_id) in self.praised:
            return reply(False, NOT_FOUND)
        self.praised.add((action_id, user_id))
        self.praise[action_id] += 1
        return reply(True, OK)

    def _collect_key(self, data):
        action_id = number(data, "collectRelationId")
        user_id = number(data, "collectUserId", 0)
        if action_id is None or self.catalogue.action(action_id) is None:
            return None
        return action_id, user_id

    def collect_add(self, data):
        key = self._collect_key(data)
        if key is None:
            return reply(False, "4001")
        if key in self.collected:
            return reply(False, NOT_FOUND)
        self.collected.add(key)
        return reply(True, OK)

    def collect_cancel(self, data):
        key = self._collect_key(data)
        if key is None or key not in self.collected:
            return reply(False, NOT_FOUND)
        self.collected.discard(key)
        return reply(True, OK)

    def collect_find(self, data):
        key = self._collect_key(data)
        if key is None or key not in self.collected:
            return reply(False, NOT_FOUND)
        return reply(True, OK, models=[{"collectRelationId": key[0], "collectUserId": key[1], "collectType": 1}])

    # ---- user service ----

    def login(self, data):
        user = self.users.get(text(data, "userName"))
        if user is None:
            return reply(False, "1001")
        if user["password"] != text(data, "userPassword"):
            return reply(False, "1002")
        token = secrets.token_hex(16)
        self.sessions[token] = user["userId"]
        return reply(True, OK, models=[{"token": token, "userId": user["userId"], "userName": user["userName"]}])

    def register(self, data):
        name = text(data, "userName")
        if not name:
            return reply(False, "4000")
        if name in self.users:
            return reply(False, "1003")
        self.users[name] = {"userId": self.next_user_id, "userName": name, "password": text(data, "userPassword")}
        self.next_user_id += 1
        return reply(True, OK)

    def logout(self, data):
        token = text(data, "token")
        user_id = number(data, "userId", 0)
        if self.sessions.get(token) != user_id:
            return reply(False, "1004")
        del self.sessions[token]
        return reply(True, OK)

    def reset_mail(self, data):
        return reply(True, OK) if text(data, "userEmail") in self.users else reply(False, "1001")

    def reset_by_phone(self, data):
        phone = text(data, "userPhone")
        user = self.users.get(phone)
        if user is None:
            return reply(False, "1001")
        if not self._code_ok(phone, text(data, "code")):
            return reply(False, "1005")
        user["password"] = text(data, "userPassword")
        return reply(True, OK)

    def send_sms(self, data):
        phone = text(data, "code")
        if not phone:
            return reply(False, "4000")
        self.sms[phone] = self.sms_code
        return reply(True, OK)

    def _code_ok(self, phone, code):
        return bool(code) and self.sms.get(phone) == code

    def verify_sms(self, data):
        return reply(True, OK) if self._code_ok(text(data, "phoneNumber"), text(data, "code")) else reply(False, "1005")

    def check_user(self, data):
        for key in ("userName", "userEmail", "userPhone"):
            if key in data:
                return reply(True, "1111" if text(data, key) in self.users else "0")
        return reply(False, "4000")

    def names_by_id(self, data):
        english = text(data, "systemLanguage").upper() == "EN"
        models = []
        for part in text(data, "actionOriginalIds").split(","):
            part = part.strip()
            item = self.catalogue.action(int(part)) if part.isdigit() else None
            if item is not None:
                models.append({"actionId": item["id"], "actionName": item["name_en" if english else "name"]})
        return reply(True, OK, models=models)
